#pragma once
#include <cstdint>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "decode/Image.h"
#include "threads/WorkerPool.h"
#include "settings/Settings.h"

// A tile's TGA file with the palette, brightness, contrast and flip of `settings`.
std::vector<std::uint8_t> TgaFileOf(const Image& tile, const stdconfig& settings);

class ScratchFile;
class StagedWrite;

// A tile of a canvas and the file it becomes: <folder><name>.tga, and with
// `handOver` its hand-over bitmap <folder><name>.bmp as well. The TGA file is
// encoded from the pixels, not from the bitmap; a classic tile's bitmap is
// still written and deleted because a folder that refuses it must fail the
// tile with that bitmap's "Cannot create file" message (800_1_a_loading.bmp
// for the first tile): that message is the bitmap's one visible effect, and
// the user guide explains it.
struct TileJob {
    const Image* canvas;
    std::wstring name;
    int left, top, width, height;
    bool handOver;
};

// Makes tiles' new files ahead of their move into place, on a few threads
// of its own, while the main thread goes on: for each tile its hand-over
// bitmap when it has one, then its TGA file, with the palette, brightness,
// contrast and flip of the settings it was released with, written beside the
// tile and flushed to the disk. Each file waits on the disk and on the
// system far more than it works the processor, so several are made at once.
//
// A tile is made once Release says its rows of the canvas are finished, and
// is moved into place by Commit, in whatever order the caller needs; a tile
// waited for that no thread has taken yet is made by the waiting thread. A
// hand-over bitmap is deleted as soon as its tile's TGA file is made; every
// new TGA file not committed is deleted when the maker goes, which waits for
// the tiles being made.
class TileMaker {
public:
    explicit TileMaker(std::vector<TileJob> jobs);
    ~TileMaker();
    TileMaker(const TileMaker&) = delete;
    TileMaker& operator=(const TileMaker&) = delete;

    // Makes, with `settings` as they are now, every tile of `canvas` within
    // its first `rows` rows that is not made or being made yet.
    void Release(const Image& canvas, int rows, const stdconfig& settings);
    // Waits for tile t; the text of its failure, if it could not be made.
    std::optional<std::wstring> Wait(std::size_t t);
    // Moves tile t's TGA file into place once made; the text of its failure.
    std::optional<std::wstring> Commit(std::size_t t);
    const std::vector<TileJob>& Jobs() const { return jobs_; }

private:
    struct Result;
    using Queued = std::pair<std::size_t, std::shared_ptr<const stdconfig>>;
    void Work();
    void Make(std::size_t t, const stdconfig& settings);
    void MakeQueued(std::unique_lock<Waiter>& lock, Queued next);

    const std::vector<TileJob> jobs_;
    const std::wstring folder_;
    std::vector<std::unique_ptr<Result>> results_;
    std::vector<bool> released_;
    const std::unique_ptr<Waiter> waiter_;   // for the queue and the results
    std::deque<Queued> queue_;
    bool stop_ = false;
    WorkerPool pool_;
    WorkerPool::Batch makers_;   // ended before anything above goes
};
