// Writes an archive into a byte array owned by the caller.
#pragma once

#include "Serialization/Archive.h"

#include <cstring>

// Stores each write at a movable offset, overwriting existing bytes and growing the array when
// needed. The array is held by reference and must outlive the writer.
class FMemoryWriter : public FArchive
{
public:
	explicit FMemoryWriter(TArray<uint8>& InBytes, bool bIsPersistentIn = false, bool bSetOffset = false)
		: Bytes(InBytes)
		, Offset(bSetOffset ? InBytes.Num() : 0)
	{
		SetIsSaving(true);
		SetIsPersistent(bIsPersistentIn);
	}

	virtual void Serialize(void* Data, int64 Length) override
	{
		if (Length <= 0)
		{
			return;
		}
		const int64 End = Offset + Length;
		if (End > Bytes.Num())
		{
			// Only the shortfall is added: 4 bytes at offset 2 of a 3-byte array end at 6, so 3
			// are appended.
			Bytes.AddZeroed((int32)(End - Bytes.Num()));
		}
		std::memcpy(Bytes.GetData() + Offset, Data, (size_t)Length);
		Offset = End;
	}
	virtual int64 Tell() override { return Offset; }
	virtual int64 TotalSize() override { return Bytes.Num(); }
	virtual void Seek(int64 InPos) override { Offset = InPos; }
	virtual FString GetArchiveName() const override { return FString(TEXT("FMemoryWriter")); }

private:
	TArray<uint8>& Bytes;
	int64 Offset;
};
