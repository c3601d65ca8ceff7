#pragma once

namespace tolma {
class Progress;
}

class QPrinter;

namespace tolma::report {

struct Document;

/// Prints the sheets @p printer's range selects (all when it selects none),
/// each at its own paper size. Throws tolma::Error when the printer cannot
/// start and tolma::Cancelled when @p progress says stop.
void printDocument(const Document& document, QPrinter& printer, Progress& progress);

} // namespace tolma::report
