// Build tool: draws the program's SVG icon at fixed sizes and writes the pixels as a C++ source
// (icon_pictures.h), so that the program shows sharp pictures without an SVG renderer or an
// image reader at start.
// Usage: netvell_render_icon SVG OUTPUT.cpp SIZE...   (smallest first)
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QTextStream>
#include <cstdlib>

namespace {

// Without Qt's SVG icon engine the drawing paints nothing at all.
bool anythingDrawn(const QImage& picture) {
  for (int y = 0; y < picture.height(); ++y) {
    for (int x = 0; x < picture.width(); ++x) {
      if (qAlpha(picture.pixel(x, y)) != 0) return true;
    }
  }
  return false;
}

void writePixels(QTextStream& out, const QImage& picture) {
  const auto* bytes = picture.constBits();
  const qsizetype count = picture.sizeInBytes();
  for (qsizetype i = 0; i < count; ++i) {
    out << (i % 24 == 0 ? "\n   " : "") << ' ' << bytes[i] << ',';
  }
}

}  // namespace

int main(int argc, char* argv[]) {
  // No display is needed to draw into an image.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication application(argc, argv);
  const QStringList arguments = QCoreApplication::arguments();
  QTextStream err(stderr);
  if (arguments.size() < 4) {
    err << "usage: netvell_render_icon SVG OUTPUT.cpp SIZE...\n";
    return EXIT_FAILURE;
  }
  const QIcon drawing(arguments[1]);
  QString pictures;
  QTextStream out(&pictures);
  out << "// Drawn from " << QFileInfo(arguments[1]).fileName()
      << " by netvell_render_icon when the program was built.\n"
      << "#include \"app/icon/icon_pictures.h\"\n\n#include <array>\n\nnamespace netvell {\n"
      << "namespace {\n";
  QStringList entries;
  for (qsizetype i = 3; i < arguments.size(); ++i) {
    bool number = false;
    const int size = arguments[i].toInt(&number);
    if (!number || size <= 0) {
      err << "netvell_render_icon: not a size: " << arguments[i] << '\n';
      return EXIT_FAILURE;
    }
    // Drawn at exactly SIZE pixels on a transparent ground, whatever the drawing's own size.
    QImage picture(size, size, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    drawing.paint(&painter, picture.rect());
    painter.end();
    if (!anythingDrawn(picture)) {
      err << "netvell_render_icon: cannot draw " << arguments[1] << " (is Qt's SVG icon engine installed?)\n";
      return EXIT_FAILURE;
    }
    out << "\nalignas(4) const unsigned char kPixels" << size << "[] = {";
    writePixels(out, picture);
    out << "\n};\n";
    entries << QStringLiteral("IconPicture{%1, kPixels%1}").arg(size);
  }
  out << "\nconstexpr std::array kPictures = {" << entries.join(QStringLiteral(", ")) << "};\n\n"
      << "}  // namespace\n\nconst std::span<const IconPicture> kIconPictures(kPictures);\n\n"
      << "}  // namespace netvell\n";
  out.flush();
  QFile file(arguments[2]);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(pictures.toUtf8()) < 0) {
    err << "netvell_render_icon: cannot write " << arguments[2] << '\n';
    return EXIT_FAILURE;
  }
  return EXIT_SUCCESS;
}
