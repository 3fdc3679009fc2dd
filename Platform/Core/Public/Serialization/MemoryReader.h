// Reads an archive from a byte array; reading past the end sets the error flag and yields zeros.
#pragma once

#include "Serialization/Archive.h"

#include <cstring>

class FMemoryReader : public FArchive
{
public:
	explicit FMemoryReader(const TArray<uint8>& InBytes, bool bIsPersistentIn = false)
		: Bytes(InBytes)
	{
		SetIsLoading(true);
		SetIsPersistent(bIsPersistentIn);
	}

	virtual void Serialize(void* Data, int64 Length) override
	{
		if (Length <= 0)
		{
			return;
		}
		if (IsError() || Offset + Length > Bytes.Num())
		{
			SetError();
			std::memset(Data, 0, (size_t)Length);
			return;
		}
		std::memcpy(Data, Bytes.GetData() + Offset, (size_t)Length);
		Offset += Length;
	}
	virtual int64 Tell() override { return Offset; }
	virtual int64 TotalSize() override { return Bytes.Num(); }
	virtual void Seek(int64 InPos) override { Offset = InPos; }
	virtual FString GetArchiveName() const override { return FString(TEXT("FMemoryReader")); }

private:
	const TArray<uint8>& Bytes;
	int64 Offset = 0;
};
