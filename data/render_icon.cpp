// Renders the scalable icon at build time, so the one SVG stays the icon's
// only source: to a square PNG for the icon theme's fixed-size folders, or,
// for a file ending in .argb, to raw premultiplied ARGB32 pixels in the
// machine's byte order, which the program shows without decoding anything:
//   render_icon SVG SIZE PNG_OR_ARGB
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: render_icon SVG SIZE PNG\n");
    return 2;
  }
  QSvgRenderer svg{QString::fromLocal8Bit(argv[1])};
  const int size = std::atoi(argv[2]);
  if (!svg.isValid() || size <= 0) {
    std::fprintf(stderr, "render_icon: cannot render %s at %s pixels\n", argv[1], argv[2]);
    return 1;
  }
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  svg.render(&painter);
  painter.end();
  const QString out = QString::fromLocal8Bit(argv[3]);
  if (out.endsWith(QStringLiteral(".argb"))) {
    QFile raw(out);
    const auto bytes = static_cast<qint64>(image.sizeInBytes());
    if (!raw.open(QIODevice::WriteOnly) ||
        raw.write(reinterpret_cast<const char*>(image.constBits()), bytes) != bytes) {
      std::fprintf(stderr, "render_icon: cannot write %s\n", argv[3]);
      return 1;
    }
    return 0;
  }
  if (!image.save(out, "PNG")) {
    std::fprintf(stderr, "render_icon: cannot write %s\n", argv[3]);
    return 1;
  }
  return 0;
}
