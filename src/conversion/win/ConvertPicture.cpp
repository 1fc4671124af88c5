// Placeholder until the picture road lands.
#include "conversion/win/ConvertPicture.h"

#include "core/AppError.h"
#include "core/win/Paths.h"

void ConvertPicture(const std::wstring& path, ConversionView&)
{
    if (!IsExistingFile(path))
        return;
    throw AppError(L"Conversion is not built yet");
}

void WriteTgaTile(const std::wstring&, const std::wstring&) {}
