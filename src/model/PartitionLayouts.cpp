/*
 * Describes the nine layouts a panel can be split into and converts between the stored zones and
 * the editor's controls. A layout's sizes are a Values triple. For the strip layouts it holds zone
 * widths or heights. For the four three-zone layouts it holds a row height r and a column width c.
 * Defaults, LoadValues and ValuesFromSizes produce triples, Fits checks them against the panel's
 * pixel size, ZoneRects turns them into rectangles, and ApplyToPanel writes those rectangles to
 * the panel and moves items out of zones that no longer exist. The spinner and splitter functions
 * translate between the triple and the numbers shown or dragged in the editor.
 */
#include "model/PartitionLayouts.h"

#include "items/SGNSendMsg.h"
#include "model/SGNPanel.h"
#include "model/SGNUnits.h"

#include <algorithm>

namespace PartitionLayouts {

namespace {

// The index is the layout type: Name reads the entry at the type, and TypeFromName returns the
// index of the entry that matches.
const char* const kNames[LayoutCount] = {
    "NoPartition",      "LRPartition",      "UDPartition",      "LMRPartition",     "UMDPartition",
    "ThreePartition01", "ThreePartition02", "ThreePartition03", "ThreePartition04",
};

bool IsEditorType(int type)
{
    return type >= 0 && type < LayoutCount;
}

// x rounded up to the next multiple of 16.
int Round16(int x)
{
    // For example, 40 becomes 48, and 48 stays 48.
    return (x + 15) / 16 * 16;
}
// Half of a size counted in whole units of 8 pixels.
int Half8(int px)
{
    // The size is counted in whole 8-pixel units, halved rounding down, and turned back into
    // pixels: 100 px is 12 units, then 6, then 48 px.
    return px / 8 / 2 * 8;
}
int Third8(int px)
{
    // For example, 100 px is 12 units, a third of that is 4, and the result is 32 px.
    return px / 8 / 3 * 8;
}

int Limit(int value, int dimension)
{
    // The size is kept between MinZoneSize and dimension - MinZoneSize, so the zone beside it
    // keeps MinZoneSize too. On a dimension below twice MinZoneSize, the upper bound is raised to
    // MinZoneSize so that clamp never gets a high bound below its low one.
    return std::clamp(value, MinZoneSize, std::max(MinZoneSize, dimension - MinZoneSize));
}

} // namespace

QString Name(int type)
{
    // An unknown type yields an empty name.
    return IsEditorType(type) ? QString::fromLatin1(kNames[type]) : QString();
}

std::optional<int> TypeFromName(const QString& name)
{
    for (int t = 0; t < LayoutCount; ++t) {
        if (name == QLatin1String(kNames[t]))
            return t;
    }
    return std::nullopt;
}

int ZoneCount(int type)
{
    if (type == NoPartition)
        return 1;
    if (type == LRPartition || type == UDPartition)
        return 2;
    if (IsEditorType(type))
        return 3;
    // Unknown types count 0 zones, which LoadValues and SplitterCount treat as no layout.
    return 0;
}

bool Supported(int type, int w8, int h8)
{
    // ApplyToPanel passes the panel's HardwareParams[0] and [1] here. Each split needs at least 2
    // of these per zone along every axis it divides.
    switch (type) {
    case NoPartition:
        return true;
    case LRPartition:
        return w8 >= 4;
    case UDPartition:
        return h8 >= 4;
    case LMRPartition:
        return w8 >= 6;
    case UMDPartition:
        return h8 >= 6;
    case ThreePartition01:
    case ThreePartition02:
    case ThreePartition03:
    case ThreePartition04:
        return w8 >= 4 && h8 >= 4;
    default:
        return false;
    }
}

Values Defaults(int type, int W, int H)
{
    // For example, with W = 128, LRPartition gives {64, 64, 0} and LMRPartition gives Round16(40)
    // = 48, so {48, 32, 48}. UDPartition rounds to 8 only. The three-zone layouts return {r, c,
    // 0}.
    switch (type) {
    case LRPartition: {
        const int a = Round16(Half8(W));
        return {a, W - a, 0};
    }
    case UDPartition: {
        const int t = Half8(H);
        return {t, H - t, 0};
    }
    case LMRPartition: {
        const int l = Round16(Third8(W));
        return {l, W - 2 * l, l};
    }
    case UMDPartition: {
        const int t = Round16(Third8(H));
        return {t, H - 2 * t, t};
    }
    case ThreePartition01:
    case ThreePartition02:
    case ThreePartition03:
    case ThreePartition04:
        return {Half8(H), Half8(W), 0};
    default:
        return {0, 0, 0};
    }
}

std::vector<TZoneRect> ZoneRects(int type, const Values& v, int W, int H)
{
    // Rectangles are Left, Top, Right, Bottom edges, not sizes. For LRPartition the second zone
    // always reaches W, whatever v[1] holds.
    switch (type) {
    case NoPartition:
        return {{0, 0, W, H}};
    case LRPartition:
        return {{0, 0, v[0], H}, {v[0], 0, W, H}};
    case UDPartition:
        return {{0, 0, W, v[0]}, {0, v[0], W, v[0] + v[1]}};
    case LMRPartition: {
        const int l = v[0], m = v[1], r = v[2];
        return {{0, 0, l, H}, {l, 0, l + m, H}, {l + m, 0, l + m + r, H}};
    }
    case UMDPartition: {
        const int t = v[0], m = v[1], b = v[2];
        return {{0, 0, W, t}, {0, t, W, t + m}, {0, t + m, W, t + m + b}};
    }
    // In the three-zone layouts, r and c size the row or column that holds the two smaller zones.
    // In 01, zones 1 and 2 share the top r pixels and split at c, and zone 3 fills the rest below.
    case ThreePartition01: {
        const int r = v[0], c = v[1];
        return {{0, 0, c, r}, {c, 0, W, r}, {0, r, W, H}};
    }
    // In 02 that row lies at the bottom, so r is counted up from H.
    case ThreePartition02: {
        const int r = v[0], c = v[1];
        return {{0, 0, W, H - r}, {0, H - r, c, H}, {c, H - r, W, H}};
    }
    // In 03, zones 1 and 2 stack in the left column of width c and split at r.
    case ThreePartition03: {
        const int r = v[0], c = v[1];
        return {{0, 0, c, r}, {0, r, c, H}, {c, 0, W, H}};
    }
    // In 04 the column lies at the right, so c is counted in from W.
    case ThreePartition04: {
        const int r = v[0], c = v[1];
        return {{0, 0, W - c, H}, {W - c, 0, W, r}, {W - c, r, W, H}};
    }
    default:
        return {};
    }
}

bool Fits(int type, const Values& v, int W, int H)
{
    // An unknown type gives no rectangles and fails. Every zone must lie on the panel and be at
    // least 8 in both Width() and Height().
    const std::vector<TZoneRect> rects = ZoneRects(type, v, W, H);
    if (rects.empty())
        return false;
    return std::all_of(rects.begin(), rects.end(), [W, H](const TZoneRect& z) {
        return z.Left >= 0 && z.Top >= 0 && z.Right <= W && z.Bottom <= H && z.Width() >= 8 &&
               z.Height() >= 8;
    });
}

Values LoadValues(int type, const TSGNPartition& zones, int W, int H)
{
    const Values defaults = Defaults(type, W, H);
    const int needed = ZoneCount(type);
    // One-zone layouts, unknown types and panels holding fewer zones than the layout needs all get
    // the defaults.
    if (needed < 2 || zones.ZoneCount() < needed)
        return defaults;
    // Zone(0) and Zone(1) exist here because needed is at least 2; Zone(2) is read only for the
    // three-strip types, where needed is 3.
    const TZoneRect z1 = *zones.Zone(0);
    const TZoneRect z2 = *zones.Zone(1);
    Values v = defaults;
    switch (type) {
    case LRPartition:
        // Only zone 1's width is read; zone 2 gets the rest of W. A stored width of 200 on a
        // 128-pixel panel becomes 128 - MinZoneSize.
        v[0] = Limit(z1.Width(), W);
        v[1] = W - v[0];
        break;
    case UDPartition:
        v[0] = Limit(z1.Height(), H);
        v[1] = H - v[0];
        break;
    case LMRPartition:
        v[0] = Limit(z1.Width(), W);
        v[2] = Limit(zones.Zone(2)->Width(), W);
        v[1] = W - v[0] - v[2];
        break;
    case UMDPartition:
        v[0] = Limit(z1.Height(), H);
        v[2] = Limit(zones.Zone(2)->Height(), H);
        v[1] = H - v[0] - v[2];
        break;
    case ThreePartition01:
    case ThreePartition03:
        // Zone 1 is exactly c wide and r high in 01 and 03. In 02 and 04 zone 2 has those sizes,
        // so r and c are read off the zone that shows them directly.
        v = {Limit(z1.Height(), H), Limit(z1.Width(), W), 0};
        break;
    case ThreePartition02:
    case ThreePartition04:
        v = {Limit(z2.Height(), H), Limit(z2.Width(), W), 0};
        break;
    default:
        break;
    }
    // Zones made for a larger panel may reach past this one: start afresh.
    return Fits(type, v, W, H) ? v : defaults;
}

std::vector<Spinner> Spinners(int type)
{
    const Spinner w1{QStringLiteral("WidthOfArea1:"), true};
    const Spinner w2{QStringLiteral("WidthOfArea2:"), true};
    const Spinner w3{QStringLiteral("WidthOfArea3:"), true};
    const Spinner h1{QStringLiteral("HeigthOfArea1:"), false};
    const Spinner h2{QStringLiteral("HeigthOfArea2:"), false};
    const Spinner h3{QStringLiteral("HeigthOfArea3:"), false};
    // Each three-zone layout gets one spinner per zone, showing the size that can change: the
    // width of zones lying side by side and the height of a zone spanning the panel.
    // SpinnerPositions gives the numbers in this same order.
    switch (type) {
    case LRPartition:
        return {w1, w2};
    case UDPartition:
        return {h1, h2};
    case LMRPartition:
        return {w1, w2, w3};
    case UMDPartition:
        return {h1, h2, h3};
    case ThreePartition01:
        return {w1, w2, h3};
    case ThreePartition02:
        return {h1, w2, w3};
    case ThreePartition03:
        return {h1, h2, w3};
    case ThreePartition04:
        return {w1, h2, h3};
    default:
        return {};
    }
}

std::vector<int> SpinnerPositions(int type, const Values& v, int W, int H)
{
    // r and c are meaningful only for the three-zone layouts; the strip layouts show their stored
    // sizes unchanged.
    const int r = v[0], c = v[1];
    switch (type) {
    case LRPartition:
    case UDPartition:
        return {v[0], v[1]};
    case LMRPartition:
    case UMDPartition:
        return {v[0], v[1], v[2]};
    case ThreePartition01:
        return {c, W - c, H - r};
    case ThreePartition02:
        return {H - r, c, W - c};
    case ThreePartition03:
        return {r, H - r, W - c};
    case ThreePartition04:
        return {W - c, r, H - r};
    default:
        return {};
    }
}

Values SetSpinner(int type, const Values& v, int index, int position, int W, int H)
{
    Values out = v;
    switch (type) {
    case LRPartition:
    case UDPartition: {
        const int dimension = type == LRPartition ? W : H;
        // The two spinners are complementary: setting either one gives the other dimension -
        // position. For example, with W = 128, spinner 2 at 40 gives {88, 40}.
        out[index == 0 ? 0 : 1] = position;
        out[index == 0 ? 1 : 0] = dimension - position;
        break;
    }
    case LMRPartition:
    case UMDPartition: {
        // Zone 1 trades with zone 2, zone 2 with zone 1, zone 3 with zone 2.
        const int neighbour = index == 1 ? 0 : 1;
        const int sum = v[index] + v[neighbour];
        // A position that would leave the neighbour below MinZoneSize is cut to sum - MinZoneSize.
        // The pair's sum is kept, so the third zone keeps its size.
        const int value = sum - position < MinZoneSize ? sum - MinZoneSize : position;
        out[index] = value;
        out[neighbour] = sum - value;
        break;
    }
    case ThreePartition01: // c, W - c, H - r
        // Each spinner inverts its SpinnerPositions entry: spinner 1 shows W - c, so a position p
        // sets c = W - p.
        if (index == 0)
            out[1] = position;
        else if (index == 1)
            out[1] = W - position;
        else
            out[0] = H - position;
        break;
    case ThreePartition02: // H - r, c, W - c
        if (index == 0)
            out[0] = H - position;
        else if (index == 1)
            out[1] = position;
        else
            out[1] = W - position;
        break;
    case ThreePartition03: // r, H - r, W - c
        if (index == 0)
            out[0] = position;
        else if (index == 1)
            out[0] = H - position;
        else
            out[1] = W - position;
        break;
    case ThreePartition04: // W - c, r, H - r
        if (index == 0)
            out[1] = W - position;
        else if (index == 1)
            out[0] = position;
        else
            out[0] = H - position;
        break;
    default:
        break;
    }
    return out;
}

int SplitterCount(int type)
{
    if (type == LRPartition || type == UDPartition)
        return 1;
    return ZoneCount(type) == 3 ? 2 : 0;
}

int SnapSize(int size)
{
    // Rounds to the nearest multiple of 16, with a remainder of exactly 8 going down: 40 gives 32
    // and 41 gives 48. Results below MinZoneSize become MinZoneSize.
    int s = size / 16 * 16;
    if (size % 16 > 8)
        s += 16;
    return std::max(s, MinZoneSize);
}

Drag SplitterDrag(int type, int splitter, int size, const Values& v, int W, int H)
{
    int s = SnapSize(size);
    Values out = v;
    switch (type) {
    case LRPartition:
    case UDPartition: {
        const int dimension = type == LRPartition ? W : H;
        // This leaves at least MinZoneSize for the second strip.
        s = std::min(s, dimension - MinZoneSize);
        out = {s, dimension - s, 0};
        break;
    }
    case LMRPartition:
    case UMDPartition: {
        const int dimension = type == LMRPartition ? W : H;
        // Splitter 0 sizes the first strip and splitter 1 the last. The opposite strip keeps its
        // size, and the middle takes what remains.
        const int own = splitter == 0 ? 0 : 2;
        const int other = 2 - own;
        // With W = 128, v = {48, 32, 48} and splitter 0 dragged to 90, the size snaps to 96. That
        // is at least 128 - 48, so it is pulled back to 80 - MinZoneSize, leaving the middle strip
        // MinZoneSize.
        if (s >= dimension - v[other])
            s = dimension - v[other] - MinZoneSize;
        out[own] = s;
        out[1] = dimension - v[other] - s;
        break;
    }
    case ThreePartition01:
    case ThreePartition02:
    case ThreePartition03:
    case ThreePartition04: {
        // Which of r (rows, height) and c (columns, width) the splitter moves.
        const bool movesRow =
            (type == ThreePartition01 || type == ThreePartition02) ? splitter == 0 : splitter == 1;
        // Splitter 0 moves r in 01 and 02, and c in 03 and 04.
        const int dimension = movesRow ? H : W;
        s = std::min(s, dimension - MinZoneSize);
        // Types 6 and 8 size zone 1, which lies on the far side of r or c.
        const bool fromFarSide =
            splitter == 0 && (type == ThreePartition02 || type == ThreePartition04);
        // For example, dragging splitter 0 of 02 to 48 on a 128-pixel-high panel sets r to 80, the
        // height of the bottom row.
        out[movesRow ? 0 : 1] = fromFarSide ? dimension - s : s;
        break;
    }
    default:
        break;
    }
    return {s, out};
}

void MoveItemsIntoZones(TSGNUnits& items, int zoneCount)
{
    // Items are walked in list order. One whose zone is 0 or past zoneCount takes the highest
    // valid zone met so far, starting from 1. For example, zones 2, 5, 1 with 3 zones: the first
    // keeps 2, the second moves to 2 and the third keeps 1.
    int fill = 1;
    for (int i = 0; i < items.Count(); ++i) {
        TItemParams& p = items.Items(i)->Params;
        const int zone = p.Zone();
        if (zone == 0 || zone > zoneCount)
            p.SetZone(static_cast<uint8_t>(fill));
        else if (zone > fill)
            fill = zone;
    }
}

std::optional<Values> ValuesFromSizes(int type, const std::vector<int>& sizes, int W, int H)
{
    // The strip layouts may omit the last size, which is then the rest of the dimension; the sizes
    // given must add up to it exactly.
    const int n = static_cast<int>(sizes.size());
    Values v{0, 0, 0};
    switch (type) {
    case NoPartition:
        if (n != 0)
            return std::nullopt;
        break;
    case LRPartition:
    case UDPartition: {
        if (n < 1 || n > 2)
            return std::nullopt;
        const int dimension = type == LRPartition ? W : H;
        // For example, with W = 128, sizes {48} gives {48, 80, 0}, while {48, 70} fails.
        v = {sizes[0], n == 2 ? sizes[1] : dimension - sizes[0], 0};
        if (v[0] + v[1] != dimension)
            return std::nullopt;
        break;
    }
    case LMRPartition:
    case UMDPartition: {
        if (n < 2 || n > 3)
            return std::nullopt;
        const int dimension = type == LMRPartition ? W : H;
        v = {sizes[0], sizes[1], n == 3 ? sizes[2] : dimension - sizes[0] - sizes[1]};
        if (v[0] + v[1] + v[2] != dimension)
            return std::nullopt;
        break;
    }
    case ThreePartition01:
    case ThreePartition02:
    case ThreePartition03:
    case ThreePartition04:
        // The three-zone layouts take exactly r and c.
        if (n != 2)
            return std::nullopt;
        v = {sizes[0], sizes[1], 0};
        break;
    default:
        return std::nullopt;
    }
    // Every accepted triple still has to fit the panel, zone by zone.
    if (!Fits(type, v, W, H))
        return std::nullopt;
    return v;
}

int ApplyToPanel(TSGNPanel& panel, int type, const Values& v)
{
    const int W = panel.Width();
    const int H = panel.Height();
    // A layout the panel cannot hold falls back to one zone. Values that do not fit are replaced
    // by the defaults of the type that is actually applied.
    if (!Supported(type, panel.HardwareParams[0], panel.HardwareParams[1]))
        type = NoPartition;
    const Values sizes = Fits(type, v, W, H) ? v : Defaults(type, W, H);
    // The zones are rebuilt from scratch, and the items are then moved so that none names a zone
    // past the new count.
    panel.Zones.Clear();
    for (const TZoneRect& z : ZoneRects(type, sizes, W, H))
        panel.Zones.AddZone(z.Left, z.Top, z.Right, z.Bottom);
    MoveItemsIntoZones(panel.Items, panel.Zones.ZoneCount());
    panel.Zones.LayoutType = static_cast<uint8_t>(type);
    // The caller learns from the returned type whether the requested layout was replaced by
    // NoPartition.
    return type;
}

} // namespace PartitionLayouts
