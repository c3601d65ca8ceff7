#pragma once

#include "db/Database.h"

namespace tolma::db {

/// Rolls the transaction back unless commit() was reached.
class Transaction {
public:
    explicit Transaction(Database& db) : m_db(db) { m_db.begin(); }
    ~Transaction()
    {
        if (m_open) {
            try {
                m_db.rollback();
            } catch (...) {
                // The connection is gone; the server drops the transaction with it.
            }
        }
    }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void commit()
    {
        m_db.commit();
        m_open = false;
    }

private:
    Database& m_db;
    bool m_open = true;
};

} // namespace tolma::db
