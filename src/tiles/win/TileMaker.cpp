/*
 * Makes tile files on a few threads while the canvases are still being drawn, and moves them into
 * place one by one when asked. Release queues the tiles whose rows are finished, Work takes them
 * from the queue, and Make writes each beside its final place; Commit waits for a tile and then
 * moves it. The queue, the stop flag and the made marks are shared under one waiter, which is lock
 * and signal in one. A canvas has to outlive the maker, and its released rows must no longer
 * change.
 */
#include "tiles/win/TileMaker.h"

#include <windows.h>

#include <algorithm>

#include "decode/BmpCodec.h"
#include "tiles/TgaEncoder.h"
#include "threads/win/SlimWaiter.h"
#include "core/AppError.h"
#include "core/win/FileIo.h"
#include "core/win/Paths.h"

namespace {

// Enough to keep the disk and the system busy; more only wait their turn.
constexpr std::size_t kThreads = 4;

Image CopyTile(const TileJob& job)
{
    Image tile(job.width, job.height, 0);
    for (int y = 0; y < tile.height; ++y) {
        const std::uint32_t* src = job.canvas->Row(job.top + y) + job.left;
        std::copy(src, src + tile.width, tile.Row(y));
    }
    return tile;
}

}  // namespace

std::vector<std::uint8_t> TgaFileOf(const Image& tile, const stdconfig& settings)
{
    return EncodeTgaTile(tile.pixels.data(), tile.width, tile.height, settings.Flip, settings.Colors,
                         settings.Brightness, settings.Contrast);
}

struct TileMaker::Result {
    bool made = false;
    std::optional<std::wstring> failure;
    std::unique_ptr<StagedWrite> write;   // its new file deleted unless committed
};

// The threads may start before the results below exist; they touch none until Release has queued a
// tile, which cannot happen before the constructor returns.
TileMaker::TileMaker(std::vector<TileJob> jobs)
    : jobs_(std::move(jobs)),
      folder_(BackgroundFolder()),
      released_(jobs_.size(), false),
      waiter_(MakeSlimWaiter()),
      pool_(static_cast<int>(std::min(kThreads, jobs_.size())), MakeSlimWaiter, WorkerPool::Ending::Leave),
      makers_(pool_.Start(pool_.Threads(), [this](int) { Work(); }))
{
    for (std::size_t t = 0; t < jobs_.size(); ++t)
        results_.push_back(std::make_unique<Result>());
}

TileMaker::~TileMaker()
{
    {
        // Set under the lock, so that a thread about to sleep cannot miss it. A maker busy with a
        // tile sees it only after that tile.
        std::lock_guard<Waiter> lock(*waiter_);
        stop_ = true;
        queue_.clear();
        waiter_->WakeAll();
    }
    makers_.Cancel();
}

// The canvas is matched by address, and rows counts finished rows from the top: a tile at top 256,
// 256 high, is queued once rows reaches 512. Calling again with the same or more rows queues no
// tile twice.
void TileMaker::Release(const Image& canvas, int rows, const stdconfig& settings)
{
    std::lock_guard<Waiter> lock(*waiter_);
    std::shared_ptr<const stdconfig> copy;
    for (std::size_t t = 0; t < jobs_.size(); ++t) {
        const TileJob& job = jobs_[t];
        if (released_[t] || job.canvas != &canvas || job.top + job.height > rows)
            continue;
        // One copy serves all tiles of this call, so the makers read it without the lock and later
        // changes to the settings reach only tiles released later.
        if (!copy)
            copy = std::make_shared<const stdconfig>(settings);
        released_[t] = true;
        queue_.emplace_back(t, copy);
    }
    if (copy)
        waiter_->WakeAll();
}

void TileMaker::Work()
{
    std::unique_lock<Waiter> lock(*waiter_);
    for (;;) {
        waiter_->WaitUntil([this] { return stop_ || !queue_.empty(); });
        if (stop_)
            return;
        Queued next = std::move(queue_.front());
        queue_.pop_front();
        MakeQueued(lock, std::move(next));
    }
}

// Called with the lock held and returns with it held; it is let go while the tile is made, so that
// other threads can queue, take and finish tiles.
void TileMaker::MakeQueued(std::unique_lock<Waiter>& lock, Queued next)
{
    lock.unlock();
    Make(next.first, *next.second);
    lock.lock();
    results_[next.first]->made = true;
    // Makers and threads waiting for a tile sleep on the same waiter, so all are woken and each
    // tests its own condition.
    waiter_->WakeAll();
}

// Runs on a maker's thread, or on the thread waiting for the tile; only that
// thread touches the tile's result until it is marked made.
void TileMaker::Make(std::size_t t, const stdconfig& settings)
{
    const TileJob& job = jobs_[t];
    Result& result = *results_[t];
    // The hand-over bitmap goes as soon as the tile's TGA file is made (or
    // cannot be), here on the maker's thread rather than at the end.
    std::optional<ScratchFile> bitmap;
    try {
        const Image tile = CopyTile(job);
        if (job.handOver) {
            const std::wstring bmpPath = folder_ + job.name + L".bmp";
            const std::vector<std::uint8_t> bmp = EncodeBmp(tile.pixels.data(), tile.width, tile.height);
            if (const auto failure = WriteWholeFile(bmpPath, bmp.data(), bmp.size())) {
                result.failure = WriteFailureMessage(bmpPath, *failure, WriteWording::CannotCreateOrInOutError);
                return;
            }
            bitmap.emplace(bmpPath);
        }
        // The tile is encoded from its pixels, not read back from the
        // hand-over bitmap: the same 24-bit values, without the round trip.
        const std::vector<std::uint8_t> tga = TgaFileOf(tile, settings);
        const std::wstring tgaPath = folder_ + job.name + L".tga";
        result.write = std::make_unique<StagedWrite>(tgaPath);
        std::optional<WriteFailure> failure = result.write->Prepare(tga.data(), tga.size());
        // Flushed here, on the making thread, so that Commit has little left to do but the move.
        if (!failure)
            failure = result.write->Flush();
        if (failure)
            result.failure = WriteFailureMessage(tgaPath, *failure, WriteWording::InOutError);
    } catch (...) {
        // An exception that escaped would skip the made mark, and a Wait for this tile would never
        // end.
        result.failure = FailureMessage(std::current_exception());
    }
}

// A tile still in the queue is made by the calling thread itself rather than waited for. The tile
// has to be released at some point, or this does not return.
std::optional<std::wstring> TileMaker::Wait(std::size_t t)
{
    std::unique_lock<Waiter> lock(*waiter_);
    while (!results_[t]->made) {
        const auto queued = std::find_if(queue_.begin(), queue_.end(), [t](const Queued& q) { return q.first == t; });
        if (queued == queue_.end()) {
            waiter_->Wait();
            continue;
        }
        Queued next = std::move(*queued);
        queue_.erase(queued);
        MakeQueued(lock, std::move(next));
    }
    return results_[t]->failure;
}

std::optional<std::wstring> TileMaker::Commit(std::size_t t)
{
    // A failed tile may have no write at all, so its failure is returned before the write is used.
    if (auto failure = Wait(t))
        return failure;
    if (const auto failure = results_[t]->write->Commit())
        return WriteFailureMessage(folder_ + jobs_[t].name + L".tga", *failure, WriteWording::InOutError);
    return std::nullopt;
}
