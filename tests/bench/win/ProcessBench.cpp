// The cost of a conversion as a player meets it: the whole Velmora.exe
// process, /setbg on a picture, less the same start on a missing picture,
// against libjpeg's decode-only time of the same file (DecodeOnly.exe, less
// its own start). Each figure is the best of several runs; the runs of a row
// and of the two starts it is measured against take turns, so that a slow
// spell of the machine weighs on all of them alike. The last column is the
// same ratio of the runs' medians: the start of a Wine program alone varies
// by more than a conversion takes, and the best of each of two such spreads
// is the rougher estimate of the time between them. A picture that
// libjpeg cannot read (a PNG) is measured against a yardstick taken outside:
// the milliseconds given before it, such as ImageMagick's time just to read
// it, which tools/bench.sh measures on the Linux side.
//
// ProcessBench <folder with Velmora.exe, FakeHl.exe, DecodeOnly.exe>
//              [--settings=<label>:<key=value,...>] [--yardstick=<name>:<ms>] <picture>...
// The pictures after --settings are converted with those settings in the
// configuration file (none before the first), and labelled so. Each row
// also gives the process's peak memory above that of a run that converts
// nothing.
#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <string>
#include <utility>
#include <vector>

#include "core/win/Handles.h"

namespace {

// A process's start under Wine varies by a few hundred milliseconds on a busy
// host, and the best of eleven runs came out 40 ms apart from one bench to
// the next; the best of 21 is steadier.
constexpr int kRuns = 21;

std::wstring Folder(std::wstring path) { return path.back() == L'\\' ? path : path + L"\\"; }

void Copy(const std::wstring& from, const std::wstring& to)
{
    if (!CopyFileW(from.c_str(), to.c_str(), FALSE)) {
        std::fwprintf(stderr, L"cannot copy %ls to %ls\n", from.c_str(), to.c_str());
        std::exit(1);
    }
}

struct Measure {
    double seconds;
    double peakMiB;
    double median = 0;   // of several runs' seconds
};

// Under Wine a process is still being torn down for a while after it is
// seen to end, its windows leaving the desktop and its memory going. A run
// started at once pays for that: in turns, the conversion's run, which
// follows Velmora.exe's idle run, often reached its own code 70 to 200 ms
// later (medians) than the idle run, which follows the decoder, a console
// program. Each run waits for the machine to settle first.
constexpr DWORD kSettleMs = 300;

// Seconds from the start of the process to its end, and its peak memory.
Measure Run(const std::wstring& exe, const std::wstring& arguments)
{
    Sleep(kSettleMs);
    std::wstring line = L"\"" + exe + L"\" " + arguments;
    STARTUPINFOW startup{sizeof(startup)};
    PROCESS_INFORMATION info{};
    const std::wstring dir = exe.substr(0, exe.find_last_of(L'\\') + 1);
    const auto start = std::chrono::steady_clock::now();
    if (!CreateProcessW(exe.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, dir.c_str(), &startup, &info)) {
        std::fwprintf(stderr, L"cannot start %ls\n", exe.c_str());
        std::exit(1);
    }
    const KernelHandle process(info.hProcess), thread(info.hThread);
    // The peak is read while the process runs as well as after: under Wine a
    // process that has ended cannot always tell it any more, and one that
    // lives 30 ms (the decoder on a missing file) can end between two
    // readings. Only Velmora.exe's peaks are used (see NeedPeak).
    double peak = 0;
    auto readPeak = [&] {
        PROCESS_MEMORY_COUNTERS memory{};
        memory.cb = sizeof(memory);
        if (GetProcessMemoryInfo(process.get(), &memory, sizeof(memory)))
            peak = std::max(peak, static_cast<double>(memory.PeakWorkingSetSize));
    };
    while (WaitForSingleObject(process.get(), 5) == WAIT_TIMEOUT) {
        readPeak();
        if (std::chrono::steady_clock::now() - start > std::chrono::minutes(2)) {
            std::fwprintf(stderr, L"%ls %ls did not end\n", exe.c_str(), arguments.c_str());
            std::exit(1);
        }
    }
    const auto end = std::chrono::steady_clock::now();
    readPeak();
    // A run that failed would pass for the fastest: the measurement stops.
    DWORD code = 0;
    if (!GetExitCodeProcess(process.get(), &code) || code != 0) {
        std::fwprintf(stderr, L"%ls %ls ended with code %lu\n", exe.c_str(), arguments.c_str(), code);
        std::exit(1);
    }
    return {std::chrono::duration<double>(end - start).count(), peak / (1024.0 * 1024.0)};
}

// "[Config]" and one line a setting of "key=value,key=value".
void WriteSettings(const std::wstring& file, const std::wstring& settings)
{
    std::string text = "[Config]\r\n";
    for (const wchar_t c : settings)
        text += c == L',' ? std::string("\r\n") : std::string(1, static_cast<char>(c));
    text += "\r\n";
    const FileHandle h(CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                                   nullptr));
    DWORD written = 0;
    if (!h || !WriteFile(h.get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr)) {
        std::fwprintf(stderr, L"cannot write %ls\n", file.c_str());
        std::exit(1);
    }
}

// The best time of several runs, their median, and the highest peak of
// memory; 0 when it could be read in none of them.
struct Runs {
    std::vector<double> seconds;
    double peakMiB = 0;
    void Add(const Measure& run)
    {
        seconds.push_back(run.seconds);
        peakMiB = std::max(peakMiB, run.peakMiB);
    }
    Measure Summary() const
    {
        std::vector<double> sorted = seconds;
        std::sort(sorted.begin(), sorted.end());
        return {sorted.front(), peakMiB, sorted[sorted.size() / 2]};
    }
};

// Several runs of each command in turn; the best of each, and its median.
std::vector<Measure> InTurns(const std::vector<std::pair<std::wstring, std::wstring>>& commands)
{
    std::vector<Runs> runs(commands.size());
    for (int i = 0; i < kRuns; ++i)
        for (std::size_t c = 0; c < commands.size(); ++c)
            runs[c].Add(Run(commands[c].first, commands[c].second));
    std::vector<Measure> measures;
    for (const Runs& r : runs)
        measures.push_back(r.Summary());
    return measures;
}

// A peak that could not be read would pass for the leanest: the
// measurement stops instead.
void NeedPeak(const Measure& measure, const std::wstring& what)
{
    if (measure.peakMiB == 0) {
        std::fwprintf(stderr, L"cannot read the memory of Velmora.exe %ls\n", what.c_str());
        std::exit(1);
    }
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc < 3) {
        std::fwprintf(stderr, L"usage: ProcessBench <build folder> <picture>...\n");
        return 2;
    }
    // A Windows session keeps its desktop (explorer) up all along. Wine
    // starts one with the first program that opens a window and ends it a
    // second after the last such program has ended; should the runs ever
    // leave such a gap (a slow spell, the settling before each run), each
    // would also pay for starting the desktop again, 200 to 700 ms here. A
    // window of the bench's own keeps the desktop up from the first run to
    // the last; a message-only one, which no broadcast waits for.
    if (!CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr)) {
        std::fwprintf(stderr, L"cannot open a window to keep the desktop up\n");
        return 1;
    }
    const std::wstring build = Folder(argv[1]);
    // A game folder of its own beside the programs.
    const std::wstring game = build + L"process-bench\\";
    CreateDirectoryW(game.c_str(), nullptr);
    for (const wchar_t* part : {L"CSTRIKE", L"CSTRIKE\\RESOURCE", L"CSTRIKE\\RESOURCE\\background"})
        CreateDirectoryW((game + part).c_str(), nullptr);
    Copy(build + L"Velmora.exe", game + L"Velmora.exe");
    Copy(build + L"FakeHl.exe", game + L"hl.exe");
    const std::wstring velmora = game + L"Velmora.exe";
    const std::wstring decoder = build + L"DecodeOnly.exe";
    const std::wstring missing = game + L"missing.jpg";
    DeleteFileW((game + L"Velmora.cfg").c_str());

    // One run of each first, so that neither side pays for a cold cache.
    Run(velmora, L"/setbg \"" + missing + L"\"");
    Run(decoder, L"\"" + missing + L"\"");
    const std::pair<std::wstring, std::wstring> velmoraIdle{velmora, L"/setbg \"" + missing + L"\""};
    const std::pair<std::wstring, std::wstring> decoderIdle{decoder, L"\"" + missing + L"\""};
    const std::vector<Measure> starts = InTurns({velmoraIdle, decoderIdle});
    NeedPeak(starts[0], velmoraIdle.second);
    std::wprintf(L"whole process under Wine, best of %d runs (\"medians\": the ratio of their medians), start-up "
                 L"subtracted (Velmora.exe %.0f ms, DecodeOnly.exe %.0f ms, measured again beside each row); "
                 L"memory: peak working set above the idle run (%.0f MiB)\n",
                 kRuns, starts[0].seconds * 1000, starts[1].seconds * 1000, starts[0].peakMiB);
    std::wprintf(L"%-56ls %10ls %14ls %7ls %8ls %8ls  %ls\n", L"picture", L"convert ms", L"decode-only ms",
                 L"ratio", L"+MiB", L"medians", L"decoder");
    std::wstring label;
    const std::wstring settingsOption = L"--settings=";
    for (int i = 2; i < argc; ++i) {
        if (std::wstring(argv[i]).compare(0, settingsOption.size(), settingsOption) == 0) {
            const std::wstring value = std::wstring(argv[i]).substr(settingsOption.size());
            const std::size_t colon = value.find(L':');
            label = L" " + value.substr(0, colon);
            WriteSettings(game + L"Velmora.cfg", value.substr(colon + 1));
            continue;
        }
        // A yardstick of the next picture: "--yardstick=ImageMagick read:123.4".
        std::wstring yardstick = L"libjpeg";
        double decode = -1;
        const std::wstring option = L"--yardstick=";
        if (std::wstring(argv[i]).compare(0, option.size(), option) == 0 && i + 1 < argc) {
            const std::wstring value = std::wstring(argv[i]).substr(option.size());
            const std::size_t colon = value.rfind(L':');
            yardstick = value.substr(0, colon);
            decode = std::wcstod(value.c_str() + colon + 1, nullptr) / 1000;
            ++i;
        }
        const std::wstring picture = argv[i];
        const std::pair<std::wstring, std::wstring> converting{velmora, L"/setbg \"" + picture + L"\""};
        const std::pair<std::wstring, std::wstring> decoding{decoder, L"\"" + picture + L"\""};
        Run(converting.first, converting.second);
        const std::vector<Measure> m = decode < 0 ? InTurns({velmoraIdle, converting, decoderIdle, decoding})
                                                  : InTurns({velmoraIdle, converting});
        NeedPeak(m[0], velmoraIdle.second);
        NeedPeak(m[1], converting.second);
        const double convert = m[1].seconds - m[0].seconds;
        const double convertMedian = m[1].median - m[0].median;
        double decodeMedian = decode;
        if (decode < 0) {
            decode = m[3].seconds - m[2].seconds;
            decodeMedian = m[3].median - m[2].median;
        }
        const std::wstring name = picture.substr(picture.find_last_of(L'\\') + 1) + label;
        std::wprintf(L"%-56ls %10.0f %14.0f %7.2f %8.0f %8.2f  %ls\n", name.c_str(), convert * 1000, decode * 1000,
                     convert / decode, m[1].peakMiB - m[0].peakMiB, convertMedian / decodeMedian, yardstick.c_str());
    }
    return 0;
}
