/*
 * Builds the scan wiring diagrams from the kWirings table. Draw finds a wiring by name, writes its
 * caption and notes on the left, then lays out a Grid of its rows on the right and draws the row
 * groups, the path of the address A0 data line and finally the LEDs on top. Grid turns the
 * wiring's row count and divisor into the pixel positions that every drawing step shares.
 * PathSegments turns the fold kind into the ordered runs the path is drawn from. A reserved wiring
 * gets the groups, unlit LEDs and a RESERVED label but no path.
 */
#include "config/ScanIllustrations.h"

#include <QFont>
#include <QLineF>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <algorithm>
#include <vector>

namespace ScanIllustrations {

namespace {

// How the chain of one data line passes from one row group to the next.
enum class Fold
{
    None,  // one row per scan address: the data runs straight along it
    Up,    // starts in the lowest group and climbs group by group
    Down,  // starts in the highest group and descends
    Snake, // down in one column block, up in the next
    Reserved,
};

struct Wiring
{
    const char* Name;
    const char* Title;
    int Divisor;     // scan 1/Divisor: rows sharing one scan address are Divisor apart
    int RowsPerData; // rows one data line feeds
    Fold FoldKind;
    int BlockColumns; // columns the data runs in one group before it folds
    bool NoOE;
    const char* Code;
};

// Table order is the order Names returns. Each Divisor divides its RowsPerData, so Grid's group
// count is whole: 16/4 gives four groups for 4.1, and 8/8 gives one group for 8.0.
const Wiring kWirings[] = {
    {"BMP_ST_16_0", "1/16 scan  16.0", 16, 16, Fold::None, 32, false, "16-P16"},
    {"BMP_ST_8_0", "1/8 scan  8.0", 8, 8, Fold::None, 32, false, "08-P08"},
    {"BMP_ST_8_1", "1/8 scan  8.1", 8, 16, Fold::Up, 8, false, "08-P16-08"},
    {"BMP_ST_8_2", "1/8 scan  8.2", 8, 16, Fold::Down, 8, false, "08-P16-08"},
    {"BMP_ST_4_0", "1/4 scan  4.0", 4, 16, Fold::Reserved, 8, false, ""},
    {"BMP_ST_4_1", "1/4 scan  4.1", 4, 16, Fold::Up, 8, false, "04-P16-08"},
    {"BMP_ST_4_2", "1/4 scan  4.2", 4, 16, Fold::Down, 8, false, "04-P16-08"},
    {"BMP_ST_4_3", "1/4 scan  4.3", 4, 8, Fold::Up, 8, false, "04-P08-08"},
    {"BMP_ST_4_4", "1/4 scan  4.4", 4, 8, Fold::Down, 8, false, "04-P08-08"},
    {"BMP_ST_4_5", "1/4 scan  4.5", 4, 16, Fold::Snake, 8, false, "04-P16-08"},
    {"BMP_ST_4_6", "1/4 scan  4.6", 4, 8, Fold::Down, 16, false, "04-P08-16"},
    {"BMP_ST_4_7", "1/4 scan  4.7", 4, 8, Fold::Down, 16, true, "04-P08-16"},
    {"BMP_ST_4_8", "1/4 scan  4.8", 4, 16, Fold::Up, 16, false, "04-P16-16"},
};

// The grid area has 32 columns spaced 6.4 px apart from x 184, so it ends at 388.8.
constexpr int kColumns = 32;
constexpr int kGridLeft = 184;
constexpr double kPitchX = 6.4;

const QColor kLit(211, 47, 47);
const QColor kDark(200, 200, 200);
const QColor kPath(21, 101, 192);
const QColor kText(33, 33, 33);

// Linear search for the exact name; nullptr makes Draw return a null image.
const Wiring* Find(const QString& name)
{
    for (const Wiring& w : kWirings) {
        if (name == QLatin1String(w.Name))
            return &w;
    }
    return nullptr;
}

// Two lines saying how the data passes from one row group to the next.
QStringList FoldText(const Wiring& w)
{
    const QString every = QStringLiteral("every %1 columns").arg(w.BlockColumns);
    switch (w.FoldKind) {
    case Fold::None:
        return {QStringLiteral("no fold: straight"), QStringLiteral("along each row")};
    case Fold::Up:
        return {QStringLiteral("folds UP a group"), every};
    case Fold::Down:
        return {QStringLiteral("folds DOWN a group"), every};
    case Fold::Snake:
        return {QStringLiteral("folds down, then up,"), every};
    case Fold::Reserved:
        break;
    }
    // Reached for Reserved and for any value outside the cases, giving one line instead of two.
    return {QStringLiteral("reserved: not a wiring")};
}

void DrawArrowHead(QPainter& p, QPointF tip, QPointF from)
{
    // back points from the tip towards the tail. Turning copies of it 30 degrees each way and
    // shortening them to 5 px gives the two barb corners, which are filled with the current brush.
    const QLineF back(tip, from);
    QLineF a = back;
    a.setLength(5);
    a.setAngle(back.angle() + 30);
    QLineF b = back;
    b.setLength(5);
    b.setAngle(back.angle() - 30);
    p.drawPolygon(QPolygonF({tip, a.p2(), b.p2()}));
}

void DrawInfo(QPainter& p, const Wiring& w)
{
    QFont title(QStringLiteral("DejaVu Sans"));
    title.setPixelSize(14);
    title.setBold(true);
    p.setFont(title);
    p.setPen(kText);
    p.drawText(QRect(6, 4, 150, 20), Qt::AlignLeft | Qt::AlignVCenter, QLatin1String(w.Title));

    QFont small(QStringLiteral("DejaVu Sans"));
    small.setPixelSize(10);
    p.setFont(small);
    QStringList lines;
    if (w.FoldKind == Fold::Reserved) {
        lines << QStringLiteral("reserved entry:") << QStringLiteral("no module is wired")
              << QStringLiteral("this way");
    } else {
        // One row is lit per group, so 16 rows at 1/4 scan give 4. Sixteen rows at 1/16 scan give
        // 1, which prints "(rows A0 to A15 in turn)".
        const int together = w.RowsPerData / w.Divisor;
        lines << QStringLiteral("1 data line feeds %1 rows").arg(w.RowsPerData)
              << (together == 1 ? QStringLiteral("1 row lit at a time")
                                : QStringLiteral("%1 rows lit at once").arg(together))
              << (together == 1 ? QStringLiteral("(rows A0 to A%1 in turn)").arg(w.Divisor - 1)
                                : QStringLiteral("(one per row group)"))
              << FoldText(w) << QStringLiteral("(%1)").arg(QLatin1String(w.Code));
        if (w.NoOE)
            lines << QStringLiteral("OE line not used");
    }
    // Lines are spaced 12 px apart from y 28. The most any wiring prints is seven lines, ending at
    // y 112, above the legend at 126.
    int y = 28;
    for (const QString& line : lines) {
        p.drawText(QRect(6, y, 148, 12), Qt::AlignLeft | Qt::AlignVCenter, line);
        y += 12;
    }
    if (w.FoldKind == Fold::Reserved)
        return;
    // Legend.
    p.setPen(QPen(kPath, 2));
    p.drawLine(8, 126, 24, 126);
    p.setPen(kText);
    p.drawText(QRect(28, 119, 134, 14), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("data path, address A0"));
}

// Where the module's rows and columns are drawn.
struct Grid
{
    // PitchY fits the rows into 128 px, capped at 14. Sixteen rows get 8 px and Top (138-128)/2 =
    // 5; eight rows get 14 px and Top (138-112)/2 = 13.
    explicit Grid(const Wiring& w)
        : Rows(w.RowsPerData), PitchY(std::min(14, 128 / w.RowsPerData)),
          Top((Height - Rows * PitchY) / 2), Groups(w.RowsPerData / w.Divisor)
    {
    }
    double ColX(int c) const { return kGridLeft + c * kPitchX + kPitchX / 2.0; }
    double RowY(int r) const { return Top + r * PitchY + PitchY / 2.0; }
    double Right() const { return kGridLeft + kColumns * kPitchX; }

    int Rows;
    int PitchY;
    int Top;
    int Groups; // rows one scan address lights together, one per group
};

// Row groups ruled and named, and the column blocks the data runs before
// it folds.
void DrawGroups(QPainter& p, const Wiring& w, const Grid& grid)
{
    for (int g = 0; g < grid.Groups; ++g) {
        // Group g starts at row g*Divisor. For 4.1, with PitchY 8, the groups begin at y 5, 37, 69
        // and 101, and a rule is drawn above each group except the first.
        const int y0 = grid.Top + g * w.Divisor * grid.PitchY;
        p.setPen(QPen(QColor(120, 120, 120), 1, Qt::DashLine));
        if (g > 0)
            p.drawLine(QPointF(kGridLeft - 30, y0), QPointF(grid.Right(), y0));
        // Labels G1, G2 and so on are drawn only when there is more than one group, centred on
        // that group's rows.
        if (grid.Groups > 1) {
            p.setPen(kText);
            p.drawText(QRectF(kGridLeft - 34, y0 + (w.Divisor * grid.PitchY) / 2.0 - 5, 14, 10),
                       Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("G%1").arg(g + 1));
        }
    }
    if (w.FoldKind == Fold::None || w.FoldKind == Fold::Reserved)
        return;
    p.setPen(QPen(QColor(180, 180, 220), 1, Qt::DotLine));
    // Dotted block borders go at each multiple of BlockColumns inside the width: 8, 16 and 24 for
    // 8-column blocks, and only 16 for 16-column blocks.
    for (int c = w.BlockColumns; c < kColumns; c += w.BlockColumns)
        p.drawLine(QPointF(kGridLeft + c * kPitchX, grid.Top),
                   QPointF(kGridLeft + c * kPitchX, grid.Top + grid.Rows * grid.PitchY));
}

// The runs of the data line for address A0, in the order the data passes
// them: block by block, through the groups in the fold's direction.
std::vector<QLineF> PathSegments(const Wiring& w, const Grid& grid)
{
    std::vector<QLineF> segments;
    // The block count is 32 / BlockColumns rounded up, with one run per group in each block. So
    // 4.1 gives 4 x 4 = 16 runs, and a straight wiring gives one run along row 0.
    for (int block = 0; block * w.BlockColumns < kColumns; ++block) {
        std::vector<int> visit;
        for (int g = 0; g < grid.Groups; ++g)
            visit.push_back(g);
        // Higher group numbers are drawn lower, so reversing the visit makes Up start at the
        // bottom group. Snake reverses only odd blocks, going down in blocks 0 and 2 and up in
        // blocks 1 and 3.
        const bool upward = w.FoldKind == Fold::Up || (w.FoldKind == Fold::Snake && block % 2 == 1);
        if (upward)
            std::reverse(visit.begin(), visit.end());
        const int c0 = block * w.BlockColumns;
        // Clamped so that a block running past the last column stops at column 31.
        const int c1 = std::min(kColumns, c0 + w.BlockColumns) - 1;
        for (int g : visit) {
            // Address A0's row in group g is g*Divisor, which gives rows 0, 4, 8 and 12 at 1/4
            // scan.
            const double y = grid.RowY(g * w.Divisor);
            segments.emplace_back(grid.ColX(c0) - 3, y, grid.ColX(c1) + 3, y);
        }
    }
    return segments;
}

void DrawPath(QPainter& p, const Wiring& w, const Grid& grid)
{
    // Straight wiring: the data line serves every row in turn; the other
    // addresses' runs are drawn faint behind address A0's.
    if (w.FoldKind == Fold::None) {
        p.setPen(QPen(QColor(144, 202, 249), 1));
        p.setBrush(QColor(144, 202, 249));
        // Starts at 1 because row 0 is address A0's own run, which is drawn bold below.
        for (int r = 1; r < grid.Rows; ++r) {
            const QLineF run(grid.ColX(0) - 3, grid.RowY(r), grid.ColX(kColumns - 1) + 3,
                             grid.RowY(r));
            p.drawLine(run);
            DrawArrowHead(p, run.p2(), run.p1());
        }
    }
    const std::vector<QLineF> segments = PathSegments(w, grid);
    p.setBrush(kPath);
    // The pen is reset on each pass because the dashed connector replaces it. The connector joins
    // a run's end to the next run's start, which shows the fold.
    for (size_t i = 0; i < segments.size(); ++i) {
        p.setPen(QPen(kPath, 2));
        p.drawLine(segments[i]);
        DrawArrowHead(p, segments[i].p2(), segments[i].p1());
        if (i + 1 < segments.size()) {
            p.setPen(QPen(kPath, 1, Qt::DashLine));
            p.drawLine(segments[i].p2(), segments[i + 1].p1());
        }
    }
    // Where the data enters the module.
    const QPointF entry = segments.front().p1();
    const QPointF outside(entry.x() - 14, entry.y());
    p.setPen(QPen(kPath, 2));
    p.drawLine(outside, entry);
    DrawArrowHead(p, entry, outside);
    p.setPen(kPath);
    p.drawText(QRectF(entry.x() - 16, entry.y() + 1, 14, 9), Qt::AlignLeft | Qt::AlignTop,
               QStringLiteral("in"));
}

// The LEDs over the path, the rows of address A0 lit, each row's address.
void DrawLeds(QPainter& p, const Wiring& w, const Grid& grid, bool lightA0)
{
    // Drawn after the path so the LEDs sit over it. Rows where r % Divisor == 0 share address A0
    // and are lit (rows 0 and 8 at 1/8 scan), and each row is labelled A(r % Divisor).
    for (int r = 0; r < grid.Rows; ++r) {
        const bool lit = lightA0 && r % w.Divisor == 0;
        const double radius = lit ? 1.8 : 2.0;
        p.setPen(Qt::NoPen);
        p.setBrush(lit ? kLit : kDark);
        for (int c = 0; c < kColumns; ++c)
            p.drawEllipse(QPointF(grid.ColX(c), grid.RowY(r)), radius, radius);
        p.setPen(lit ? kLit : QColor(140, 140, 140));
        p.drawText(QRectF(grid.Right() + 3, grid.RowY(r) - 5, 24, 10),
                   Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("A%1").arg(r % w.Divisor));
    }
}

void DrawReserved(QPainter& p)
{
    QFont big(QStringLiteral("DejaVu Sans"));
    big.setPixelSize(16);
    big.setBold(true);
    p.setFont(big);
    p.setPen(QColor(120, 120, 120));
    p.drawText(QRect(kGridLeft, 0, static_cast<int>(kColumns * kPitchX), Height), Qt::AlignCenter,
               QStringLiteral("RESERVED"));
}

} // namespace

QStringList Names()
{
    QStringList names;
    for (const Wiring& w : kWirings)
        names << QLatin1String(w.Name);
    return names;
}

QString NameForScanByte(uint8_t scanByte)
{
    // For example, 0x83 gives type 8 variant 3, which is past 8.2, so it becomes BMP_ST_8_1; 0x45
    // gives BMP_ST_4_5; 0x10 falls through to BMP_ST_16_0.
    const int type = scanByte >> 4;
    const int variant = scanByte & 0x0F;
    if (type == 0x8)
        return QStringLiteral("BMP_ST_8_%1").arg(variant > 2 ? 1 : variant);
    if (type == 0x4)
        return QStringLiteral("BMP_ST_4_%1").arg(variant > 8 ? 1 : variant);
    return QStringLiteral("BMP_ST_16_0");
}

QImage Draw(const QString& name)
{
    const Wiring* wiring = Find(name);
    if (!wiring)
        return QImage();
    const Wiring& w = *wiring;
    QImage image(Width, Height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    DrawInfo(p, w);
    const Grid grid(w);
    // An 8 px font for the grid labels, set here because DrawInfo changed the font for the notes.
    QFont small(QStringLiteral("DejaVu Sans"));
    small.setPixelSize(8);
    p.setFont(small);
    DrawGroups(p, w, grid);
    if (w.FoldKind == Fold::Reserved) {
        DrawLeds(p, w, grid, false);
        DrawReserved(p);
        return image;
    }
    DrawPath(p, w, grid);
    DrawLeds(p, w, grid, true);
    return image;
}

} // namespace ScanIllustrations
