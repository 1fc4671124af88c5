#include "conversion/win/TileMaker.h"

#include <windows.h>

#include <algorithm>

#include "conversion/BmpCodec.h"
#include "conversion/TgaEncoder.h"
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

TileMaker::TileMaker(std::vector<TileJob> jobs)
    : jobs_(std::move(jobs)), folder_(BackgroundFolder()), released_(jobs_.size(), false)
{
    for (std::size_t t = 0; t < jobs_.size(); ++t)
        results_.push_back(std::make_unique<Result>());
    const std::size_t threads = std::min(kThreads, jobs_.size());
    for (std::size_t i = 0; i < threads; ++i)
        threads_.emplace_back([this] { Work(); });
}

TileMaker::~TileMaker()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
        queue_.clear();
    }
    queued_.notify_all();
    for (std::thread& thread : threads_)
        thread.join();
}

void TileMaker::Release(const Image& canvas, int rows, const stdconfig& settings)
{
    std::shared_ptr<const stdconfig> copy;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (std::size_t t = 0; t < jobs_.size(); ++t) {
            const TileJob& job = jobs_[t];
            if (released_[t] || job.canvas != &canvas || job.top + job.height > rows)
                continue;
            if (!copy)
                copy = std::make_shared<const stdconfig>(settings);
            released_[t] = true;
            queue_.emplace_back(t, copy);
        }
    }
    if (copy)
        queued_.notify_all();
}

void TileMaker::Work()
{
    for (;;) {
        std::pair<std::size_t, std::shared_ptr<const stdconfig>> next;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            queued_.wait(lock, [this] { return stop_ || !queue_.empty(); });
            if (stop_)
                return;
            next = std::move(queue_.front());
            queue_.pop_front();
        }
        Make(next.first, *next.second);
        {
            std::lock_guard<std::mutex> lock(mutex_);
            results_[next.first]->made = true;
        }
        made_.notify_all();
    }
}

// Runs on a maker's thread; only this thread touches the tile's result
// until it is marked made.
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
        if (!failure)
            failure = result.write->Flush();
        if (failure)
            result.failure = WriteFailureMessage(tgaPath, *failure, WriteWording::InOutError);
    } catch (...) {
        result.failure = FailureMessage(std::current_exception());
    }
}

std::optional<std::wstring> TileMaker::Wait(std::size_t t)
{
    std::unique_lock<std::mutex> lock(mutex_);
    made_.wait(lock, [&] { return results_[t]->made; });
    return results_[t]->failure;
}

std::optional<std::wstring> TileMaker::Commit(std::size_t t)
{
    if (auto failure = Wait(t))
        return failure;
    if (const auto failure = results_[t]->write->Commit())
        return WriteFailureMessage(folder_ + jobs_[t].name + L".tga", *failure, WriteWording::InOutError);
    return std::nullopt;
}
