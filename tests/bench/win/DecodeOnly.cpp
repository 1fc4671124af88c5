// libjpeg alone on a JPEG file, with the settings the program decodes with,
// every row into one scanline buffer and nothing written: the yardstick the
// whole-process measurement compares a conversion with. A missing file ends
// at once, with success like any other run, which gives the cost of starting
// the process.
#include <cstdio>
#include <vector>

#include "../../unit/JpegSamples.h"

int wmain(int argc, wchar_t** argv)
{
    if (argc < 2)
        return 2;
    FILE* file = _wfopen(argv[1], L"rb");
    if (!file)
        return 0;
    std::vector<unsigned char> bytes;
    unsigned char buffer[1 << 16];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
        bytes.insert(bytes.end(), buffer, buffer + n);
    std::fclose(file);

    LibjpegRgbRows(bytes.data(), bytes.size(), [](const unsigned char*, int) {});
    return 0;
}
