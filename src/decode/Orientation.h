#pragma once

// How the rows of a stored picture are turned to show it upright. Stored pixel
// (x, y) of a W x H picture shows at column u, row v of the upright picture,
// where x' is x, or W - 1 - x when reverseX, and y' is y, or H - 1 - y when
// reverseY:
//   not transposed: u = x', v = y' (the upright picture is W x H);
//   transposed:     u = y', v = x' (the upright picture is H x W).
// So a stored row is an upright row, or an upright column when transposed,
// read forwards or backwards.
struct Orientation {
    bool transposed = false;
    bool reverseX = false;
    bool reverseY = false;

    // Exif orientation 1 to 8 (TIFF tag 0x0112); anything else is upright.
    static Orientation FromExif(int tag)
    {
        // Tags 1 to 8: as stored, mirrored left-right, turned half round,
        // mirrored top-bottom, transposed, to be turned a quarter clockwise,
        // transverse, to be turned a quarter anticlockwise.
        constexpr Orientation kTable[8] = {
            {false, false, false}, {false, true, false}, {false, true, true}, {false, false, true},
            {true, false, false},  {true, false, true},  {true, true, true},  {true, true, false},
        };
        return tag >= 1 && tag <= 8 ? kTable[tag - 1] : Orientation();
    }
    bool IsIdentity() const { return !transposed && !reverseX && !reverseY; }
    int UprightWidth(int width, int height) const { return transposed ? height : width; }
    int UprightHeight(int width, int height) const { return transposed ? width : height; }
};
