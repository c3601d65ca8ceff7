#pragma once

#include <QTransform>

class QPainter;
class QPaintDevice;

namespace tolma::report {

struct Page;

/// Paints @p page: its frames, underlines and text. The painter's units are
/// twips from the paper's top left corner; set its transform with
/// twipsToDevice() first. The same call draws the preview, the printer's
/// pages and the PDF, so all three show one layout.
void paintPage(QPainter& painter, const Page& page);

/// Maps twips to the pixels of @p device, @p zoom 1 being the paper's true size.
QTransform twipsToDevice(const QPaintDevice& device, double zoom = 1);

} // namespace tolma::report
