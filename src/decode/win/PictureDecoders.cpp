#include "decode/win/PictureDecoders.h"

#include <algorithm>
#include <string>
#include <vector>

#include "decode/BmpCodec.h"
#include "decode/ByteStream.h"
#include "decode/IconDirectory.h"
#include "decode/jpeg/JpegDecoder.h"
#include "decode/metafile/MetafileCheck.h"
#include "decode/WebpDecoder.h"
#include "decode/win/DibCanvas.h"
#include "decode/win/FaultGuard.h"
#include "decode/win/ImagingDecoder.h"
#include "threads/win/SlimWaiter.h"
#include "core/AppError.h"
#include "core/LittleEndian.h"
#include "settings/Settings.h"
#include "core/win/FileIo.h"
#include "core/win/Handles.h"

namespace {

class FileStream final : public ByteStream {
public:
    explicit FileStream(HANDLE file) : file_(file) {}
    bool Read(std::uint8_t* buffer, std::size_t size, std::size_t& got) noexcept override
    {
        DWORD n = 0;
        const BOOL ok = ReadFile(file_, buffer, static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30)), &n, nullptr);
        got = n;
        return ok != FALSE;
    }
    std::uint64_t Left() const noexcept override
    {
        LARGE_INTEGER size{}, at{};
        if (!GetFileSizeEx(file_, &size) || !SetFilePointerEx(file_, LARGE_INTEGER{}, &at, FILE_CURRENT) ||
            at.QuadPart > size.QuadPart)
            return kUnknown;
        return static_cast<std::uint64_t>(size.QuadPart - at.QuadPart);
    }

private:
    HANDLE file_;
};

void DecodeBitmapFile(HANDLE file, const stdconfig&, RowSink& sink)
{
    const MappedFile bytes(file);
    if (!DecodeBmp(bytes.Data(), bytes.Size(), sink))
        throw AppError(L"Bitmap image is not valid");
}

void DecodeJpegFile(HANDLE file, const stdconfig& settings, RowSink& sink)
{
    FileStream stream(file);
    const ExifTurn turn = settings.AutoRotate ? ExifTurn::Apply : ExifTurn::Ignore;
    JpegThreads threads;
    threads.waiter = MakeSlimWaiter;
    threads.leaveThreads = true;   // ending a thread takes milliseconds under Wine
    switch (const int code = DecodeJpeg(stream, sink, JpegLimits(), turn, threads)) {
    case 0: return;
    case kJpegTooLarge: throw AppError(L"JPEG image is too large");
    case kJpegTooManyScans: throw AppError(L"JPEG image has too many scans");
    default: throw AppError(L"JPEG error #" + std::to_wstring(code));
    }
}

void DecodeWebpFile(HANDLE file, const stdconfig&, RowSink& sink)
{
    const MappedFile bytes(file);
    switch (DecodeWebp(bytes.Data(), bytes.Size(), sink)) {
    case WebpResult::Ok: return;
    case WebpResult::TooLarge: throw AppError(L"WebP image is too large");
    case WebpResult::Invalid: throw AppError(L"WebP image is not valid");
    }
}

// PNG, GIF and TIFF pictures, through the Windows Imaging Component.
template <ImagingFormat format>
void DecodeImagingFile(HANDLE file, const stdconfig&, RowSink& sink)
{
    const MappedFile bytes(file);
    DecodeWithImaging(format, bytes.Data(), bytes.Size(), sink);
}

struct DeleteEnhMetaFileFn { void operator()(HENHMETAFILE h) const { DeleteEnhMetaFile(h); } };
using EnhMetaFile = ScopedHandle<HENHMETAFILE, DeleteEnhMetaFileFn>;

const wchar_t kBadMetafile[] = L"Metafile is not valid";
const wchar_t kBadIcon[] = L"Icon image is not valid";
const wchar_t kLargeIcon[] = L"Icon image is too large";

// A Windows metafile is converted by playing it, and the result checked like
// an enhanced metafile: the conversion may also hand back an enhanced
// metafile kept inside the file's comments.
EnhMetaFile ConvertWindowsMetafile(const std::uint8_t* data, std::size_t size, const METAFILEPICT* picture)
{
    const std::size_t length = CheckWindowsMetafile(data, size);
    if (!length)
        return EnhMetaFile();
    HENHMETAFILE converted = nullptr;
    if (!RunCatchingFaults([&] { converted = SetWinMetaFileBits(static_cast<UINT>(length), data, nullptr, picture); }))
        throw AppError(kBadMetafile);
    EnhMetaFile metafile(converted);
    std::vector<std::uint8_t> bits(metafile ? GetEnhMetaFileBits(metafile.get(), 0, nullptr) : 0);
    if (bits.empty() || GetEnhMetaFileBits(metafile.get(), static_cast<UINT>(bits.size()), bits.data()) != bits.size() ||
        CheckEnhancedMetafile(bits.data(), bits.size()) != bits.size())
        return EnhMetaFile();
    return metafile;
}

// Either kind, told apart by content: an enhanced metafile, or a Windows
// metafile with or without the placeable header (one without it has no
// signature, and comes here by its .emf or .wmf name alone).
// Nothing reaches the platform's player before it passed the checks.
EnhMetaFile ReadMetafile(const std::vector<std::uint8_t>& bytes)
{
    auto u32 = [&](std::size_t at) { return le::U32(bytes.data() + at); };
    auto i16 = [&](std::size_t at) { return static_cast<int>(static_cast<std::int16_t>(le::U16(bytes.data() + at))); };
    if (bytes.size() >= 88 && u32(0) == EMR_HEADER && u32(40) == ENHMETA_SIGNATURE) {
        const std::size_t length = CheckEnhancedMetafile(bytes.data(), bytes.size());
        return EnhMetaFile(length ? SetEnhMetaFileBits(static_cast<UINT>(length), bytes.data()) : nullptr);
    }
    constexpr std::uint32_t kPlaceableKey = 0x9AC6CDD7;
    constexpr std::size_t kPlaceableSize = 22;
    if (bytes.size() > kPlaceableSize && u32(0) == kPlaceableKey) {
        const int inch = static_cast<std::uint16_t>(i16(14));
        METAFILEPICT picture{};
        picture.mm = MM_ANISOTROPIC;
        if (inch > 0) {
            picture.xExt = MulDiv(i16(10) - i16(6), 2540, inch);
            picture.yExt = MulDiv(i16(12) - i16(8), 2540, inch);
        }
        return ConvertWindowsMetafile(bytes.data() + kPlaceableSize, bytes.size() - kPlaceableSize, &picture);
    }
    return ConvertWindowsMetafile(bytes.data(), bytes.size(), nullptr);
}

std::vector<std::uint8_t> ReadPictureBytes(HANDLE file)
{
    MappedFile view(file);
    return std::vector<std::uint8_t>(view.Data(), view.Data() + view.Size());
}

void DrawMetafilePicture(HANDLE file, Image& canvas)
{
    EnhMetaFile metafile = ReadMetafile(ReadPictureBytes(file));
    if (!metafile)
        throw AppError(kBadMetafile);
    DibCanvas dib(canvas);
    const RECT whole{0, 0, canvas.width, canvas.height};
    const HDC dc = dib.Dc();
    if (!RunCatchingFaults([&] { PlayEnhMetaFile(dc, metafile.get(), &whole); }))
        throw AppError(kBadMetafile);
    dib.CopyTo(canvas);
}

// The platform's choice among the candidates for a size, as it picks one
// from an icon group resource: the nearest size, then the best colours for
// the display; the first candidate when it picks none. Returns the
// candidate's place in `candidates`.
std::size_t ChooseIconImage(const std::uint8_t* data, const std::vector<std::size_t>& candidates, int width,
                            int height)
{
    std::vector<std::uint8_t> group = IconGroupDirectory(data, candidates);
    const int id = LookupIconIdFromDirectoryEx(group.data(), TRUE, width, height, LR_DEFAULTCOLOR);
    const auto it = std::find(candidates.begin(), candidates.end(), static_cast<std::size_t>(id - 1));
    return id > 0 && it != candidates.end() ? static_cast<std::size_t>(it - candidates.begin()) : 0;
}

// Tries this many images at most before the icon is taken as damaged: a
// real icon has a few dozen at most, and a crafted one may list thousands.
constexpr int kIconAttempts = 64;

// The icon is drawn at the size its first directory entry states, from the
// image the platform picks for that size; an image the platform cannot
// decode gives way to its next choice. Images larger than the canvas are
// never decoded: they could not be shown, and their pixels alone may take
// gigabytes.
void DrawIconPicture(HANDLE file, Image& canvas)
{
    MappedFile bytes(file);
    const std::uint8_t* data = bytes.Data();
    std::vector<IconImage> images;
    if (!ReadIconDirectory(data, bytes.Size(), images))
        throw AppError(kBadIcon);
    std::vector<std::size_t> candidates;
    bool anyTooLarge = false;
    for (std::size_t i = 0; i < images.size(); ++i) {
        if (images[i].state == IconImageState::Usable)
            candidates.push_back(i);
        anyTooLarge = anyTooLarge || images[i].state == IconImageState::TooLarge;
    }
    if (candidates.empty() && anyTooLarge)
        throw AppError(kLargeIcon);
    const int width = images[0].width, height = images[0].height;
    IconHandle icon;
    for (int attempt = 0; !icon && !candidates.empty() && attempt < kIconAttempts; ++attempt) {
        const std::size_t place = ChooseIconImage(data, candidates, width, height);
        const IconImage& image = images[candidates[place]];
        candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(place));
        icon.reset(CreateIconFromResourceEx(const_cast<std::uint8_t*>(data + image.offset),
                                            static_cast<DWORD>(image.size), TRUE, 0x00030000, width, height,
                                            LR_DEFAULTCOLOR));
    }
    if (!icon)
        throw AppError(kBadIcon);
    DibCanvas dib(canvas);
    DrawIconEx(dib.Dc(), 0, 0, icon.get(), width, height, 0, nullptr, DI_NORMAL);
    dib.CopyTo(canvas);
}

constexpr PictureDecoder kPictureDecoders[] = {
    {PictureKind::Bitmap, DecodeBitmapFile, nullptr},
    {PictureKind::Jpeg, DecodeJpegFile, nullptr},
    {PictureKind::EnhancedMetafile, nullptr, DrawMetafilePicture},
    {PictureKind::WindowsMetafile, nullptr, DrawMetafilePicture},
    {PictureKind::Icon, nullptr, DrawIconPicture},
    {PictureKind::Png, DecodeImagingFile<ImagingFormat::Png>, nullptr},
    {PictureKind::Gif, DecodeImagingFile<ImagingFormat::Gif>, nullptr},
    {PictureKind::Tiff, DecodeImagingFile<ImagingFormat::Tiff>, nullptr},
    {PictureKind::Webp, DecodeWebpFile, nullptr},
};

constexpr bool EveryKindHasItsDecoder()
{
    for (const PictureKindRow& row : kPictureKinds) {
        int decoders = 0;
        for (const PictureDecoder& decoder : kPictureDecoders)
            decoders += decoder.kind == row.kind && (decoder.rows != nullptr) != (decoder.draw != nullptr) ? 1 : 0;
        if (decoders != (row.kind == PictureKind::Unknown ? 0 : 1))
            return false;
    }
    return true;
}
static_assert(EveryKindHasItsDecoder(), "one decoder for every kind of picture, none for Unknown");

}  // namespace

const PictureDecoder* DecoderOf(PictureKind kind)
{
    for (const PictureDecoder& decoder : kPictureDecoders)
        if (decoder.kind == kind)
            return &decoder;
    return nullptr;
}
