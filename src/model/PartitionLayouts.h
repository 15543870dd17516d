#pragma once
// The zone editor's rules: the nine ways a panel can be split into zones,
// which panel sizes allow each, their default sizes, how the editor's
// spinners and splitters change the sizes, and the zone rectangles a layout
// with given sizes gives. Sizes are in pixels (one pixel = one LED).
#include "model/SGNPartition.h"

#include <QString>

#include <array>
#include <optional>
#include <vector>

class TSGNPanel;
class TSGNUnits;

namespace PartitionLayouts {

// LayoutType values 0..8 are the editor's layouts; 9 is an arrangement read
// from a card that matches none of them.
enum Type : int
{
    NoPartition = 0,
    LRPartition = 1,
    UDPartition = 2,
    LMRPartition = 3,
    UMDPartition = 4,
    ThreePartition01 = 5,
    ThreePartition02 = 6,
    ThreePartition03 = 7,
    ThreePartition04 = 8,
    CardDefined = 9,
};
constexpr int LayoutCount = 9; // types 0..8
// Smallest zone side the editor offers, and the step of its spinners.
constexpr int MinZoneSize = 16;

// The editor's sizes of a layout. Types 1 and 2: sizes of zones 1 and 2
// along the split (a, W - a or t, b); types 3 and 4: sizes of zones 1, 2, 3
// along the split (l, m, r or t, m, b); types 5 to 8: { r, c }, the row
// height and column width the layout's table names. Unused entries are 0.
using Values = std::array<int, 3>;

// The layout's name as the editor lists it ("LRPartition"); empty for 9
// and out-of-range types.
QString Name(int type);
// The type whose name is given, or empty when no layout has that name.
std::optional<int> TypeFromName(const QString& name);
// Number of zones the layout gives (1, 2 or 3); 0 for 9 and unknown types.
int ZoneCount(int type);
// Whether a panel of w8 x h8 units of 8 pixels can take the layout.
bool Supported(int type, int w8, int h8);

// The default sizes for a panel of widthPx x heightPx pixels.
Values Defaults(int type, int widthPx, int heightPx);
// The zones of the layout with the given sizes, in zone order.
std::vector<TZoneRect> ZoneRects(int type, const Values& v, int widthPx, int heightPx);
// True when every zone the sizes give lies inside the panel and is at least
// 8 pixels (one card unit) on each side.
bool Fits(int type, const Values& v, int widthPx, int heightPx);
// The sizes the editor starts from for a panel whose zone list holds the
// stored layout: read from the zones when there are enough of them, limited
// to the spinners' ranges, and the defaults whenever the result would not
// lie inside the panel (a panel that shrank since the zones were made).
Values LoadValues(int type, const TSGNPartition& zones, int widthPx, int heightPx);

// One spinner of a layout's page, top to bottom.
struct Spinner
{
    QString Caption; // "WidthOfArea1:" ...
    bool Horizontal; // measures a width (range 16..W-16), else a height
};
std::vector<Spinner> Spinners(int type);
// The positions the spinners show for the sizes.
std::vector<int> SpinnerPositions(int type, const Values& v, int widthPx, int heightPx);
// The sizes after spinner index is set to position (already within the
// spinner's range). Complementary spinners follow; on the three-zone strips
// a spinner that would leave its neighbour below 16 takes (pair sum - 16).
Values SetSpinner(int type, const Values& v, int index, int position, int widthPx, int heightPx);

// Splitters of a layout's preview: 1 for types 1 and 2, 2 for types 3 to 8
// (the first is the left/top or outer one, as SplitterDrag documents).
int SplitterCount(int type);
// Rounds a dragged size to the 16-pixel grid: a remainder above 8 rounds up,
// 8 or less rounds down; never below 16.
int SnapSize(int size);
// A splitter drag proposing `size` for the part it resizes: the snapped and
// bounded size, and the sizes it gives. Type 1: zone 1's width; 2: zone 1's
// height; 3/4 splitter 0: zone 1's size, splitter 1: zone 3's size (zone 2
// takes the rest, and an outer zone can grow only up to the other outer zone
// less 16); 5: row height r, then c inside the top row; 6: zone 1's height
// (r = H - size), then c inside the bottom row; 7: column width c, then r
// inside the left column; 8: zone 1's width (c = W - size), then r inside
// the right column.
struct Drag
{
    int Size;
    Values Sizes;
};
Drag SplitterDrag(int type, int splitter, int size, const Values& v, int widthPx, int heightPx);

// Gives every item a zone that exists among zoneCount zones: walking the
// list in order, an item in zone 0 or beyond zoneCount goes to the highest
// zone an earlier item was in (1 at first).
void MoveItemsIntoZones(TSGNUnits& items, int zoneCount);

// Sizes given as a list (a project description, a command line): types 1
// to 4 the zone sizes along the split, of which the last may be left out
// (it takes the rest); types 5 to 8 { r, c }; type 0 none. Empty when the
// count is wrong or the zones would not lie inside the panel.
std::optional<Values> ValuesFromSizes(int type, const std::vector<int>& sizes, int widthPx,
                                      int heightPx);

// Rebuilds the panel's zones for the layout with the given sizes, as the
// zone editor's "Send" does before it writes them to the card: a layout the
// panel is too small for becomes NoPartition, sizes that would not lie
// inside the panel become the layout's defaults, items move into zones that
// exist, and the type is stored. Returns the type applied.
int ApplyToPanel(TSGNPanel& panel, int type, const Values& v);

} // namespace PartitionLayouts
