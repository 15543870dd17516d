// Draws the application icon: a dark sign face with a grid of round LEDs,
// some lit red and green, as a scalable SVG and as PNGs of the usual sizes,
// both from the one description below.
//
//   lumaxis-icon OUTDIR   writes OUTDIR/lumaxis.svg and OUTDIR/NxN/lumaxis.png
#include <QColor>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTextStream>
#include <cstdio>

namespace {

// The face is 256 units square; the LEDs sit on a grid of 7 x 7.
constexpr int kUnits = 256;
constexpr int kGrid = 7;
constexpr double kMargin = 28;
constexpr double kPitch = (kUnits - 2 * kMargin) / kGrid;
constexpr double kRadius = kPitch * 0.36;

// 'R' red, 'G' green, '.' dark: an L of red LEDs beside a green bar.
const char* const kLeds[kGrid] = {
    "R......", "R....G.", "R....G.", "R....G.", "R....G.", "R......", "RRRR.G.",
};

const QColor kFace(0x1d, 0x23, 0x2b);
const QColor kRim(0x3a, 0x45, 0x52);
const QColor kDark(0x2e, 0x36, 0x40);
const QColor kRed(0xf0, 0x3a, 0x2e);
const QColor kGreen(0x3c, 0xd0, 0x5a);

QColor LedColour(char c)
{
    return c == 'R' ? kRed : c == 'G' ? kGreen : kDark;
}

template <typename Led> void EachLed(Led led)
{
    for (int row = 0; row < kGrid; ++row) {
        for (int col = 0; col < kGrid; ++col)
            led(kMargin + (col + 0.5) * kPitch, kMargin + (row + 0.5) * kPitch,
                LedColour(kLeds[row][col]));
    }
}

QString Svg()
{
    QString text;
    QTextStream s(&text);
    s << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << kUnits << "\" height=\"" << kUnits
      << "\" viewBox=\"0 0 " << kUnits << ' ' << kUnits << "\">\n"
      << "  <rect x=\"8\" y=\"8\" width=\"240\" height=\"240\" rx=\"36\" fill=\"" << kFace.name()
      << "\" stroke=\"" << kRim.name() << "\" stroke-width=\"8\"/>\n";
    EachLed([&s](double x, double y, const QColor& colour) {
        s << "  <circle cx=\"" << x << "\" cy=\"" << y << "\" r=\"" << kRadius << "\" fill=\""
          << colour.name() << "\"/>\n";
    });
    s << "</svg>\n";
    return text;
}

QImage Png(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(double(size) / kUnits, double(size) / kUnits);
    p.setPen(QPen(kRim, 8));
    p.setBrush(kFace);
    p.drawRoundedRect(QRectF(8, 8, 240, 240), 36, 36);
    p.setPen(Qt::NoPen);
    EachLed([&p](double x, double y, const QColor& colour) {
        p.setBrush(colour);
        p.drawEllipse(QPointF(x, y), kRadius, kRadius);
    });
    return image;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: lumaxis-icon OUTDIR\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    QFile svg(out.filePath(QStringLiteral("lumaxis.svg")));
    if (!out.mkpath(QStringLiteral(".")) || !svg.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        svg.write(Svg().toUtf8()) < 0) {
        std::fprintf(stderr, "lumaxis-icon: cannot write %s\n", qPrintable(svg.fileName()));
        return 1;
    }
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const QString dir = QStringLiteral("%1x%1").arg(size);
        if (!out.mkpath(dir) ||
            !Png(size).save(out.filePath(dir + QStringLiteral("/lumaxis.png")))) {
            std::fprintf(stderr, "lumaxis-icon: cannot write the %d pixel icon\n", size);
            return 1;
        }
    }
    return 0;
}
