#include "core/FileAttributes.h"

bool IsDataElsewhere(std::uint32_t attributes)
{
    return (attributes & (kAttributeOffline | kAttributeRecallOnOpen | kAttributeRecallOnDataAccess)) != 0;
}
