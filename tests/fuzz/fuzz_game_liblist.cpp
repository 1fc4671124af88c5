// liblist.gam is the player's file: any bytes. Reading never fails, and an
// edit changes only what it must: its result reads as the switch it set, and
// setting the same switch again changes nothing.
#include <cstdlib>

#include "game/GameLiblist.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    LiblistTurnsHdOn(data, size);
    for (const bool on : {false, true}) {
        const std::vector<std::uint8_t> edited = LiblistWithHd(data, size, on);
        if (LiblistTurnsHdOn(edited.data(), edited.size()) != on)
            std::abort();
        if (LiblistWithHd(edited.data(), edited.size(), on) != edited)
            std::abort();
    }
    return 0;
}
