// A writer that owns its bytes: the archive is also the array it fills.
#pragma once

#include "Serialization/MemoryWriter.h"

class FBufferArchive : public FMemoryWriter, public TArray<uint8>
{
public:
	explicit FBufferArchive(bool bIsPersistentIn = false)
		: FMemoryWriter((TArray<uint8>&)*this, bIsPersistentIn)
	{
	}

	virtual FString GetArchiveName() const override { return FString(TEXT("FBufferArchive")); }
};
