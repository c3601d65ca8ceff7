#include "Commands.h"

#include "core/Error.h"

namespace tolma::cli {

int runDemo(const QStringList&)
{
    throw Error(QStringLiteral("Генератор демонстрационных данных ещё не собран."));
}

} // namespace tolma::cli
