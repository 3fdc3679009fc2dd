// Slot bytes written by hand, so that tests can build the damaged files a player could make.
#pragma once

#include "CoreMinimal.h"
#include "SaveGameTestTypes.h"
#include <cstring>

class FSaveGameBytes
{
public:
	TArray<uint8> Bytes;

	FSaveGameBytes& Raw(const void* Data, int32 Length)
	{
		const int32 At = Bytes.AddUninitialized(Length);
		std::memcpy(Bytes.GetData() + At, Data, (size_t)Length);
		return *this;
	}
	FSaveGameBytes& Int32(int32 Value) { return Raw(&Value, 4); }
	FSaveGameBytes& Uint32(uint32 Value) { return Raw(&Value, 4); }
	FSaveGameBytes& String(const FString& Value)
	{
		Int32(Value.Len());
		return Raw(*Value, Value.Len());
	}
	FSaveGameBytes& Header(const FString& ClassPath, int32 Version = 1, const char* Tag = "GVAS")
	{
		Raw(Tag, 4);
		Int32(Version);
		return String(ClassPath);
	}
	/** A tag whose size is the value's length, plus SizeDelta. */
	FSaveGameBytes& Tag(const FString& Name, const FString& Type, const TArray<uint8>& Value, int32 SizeDelta = 0)
	{
		String(Name);
		String(Type);
		Int32(Value.Num() + SizeDelta);
		return Raw(Value.GetData(), Value.Num());
	}

	static TArray<uint8> Int32Value(int32 Value)
	{
		FSaveGameBytes Out;
		Out.Int32(Value);
		return Out.Bytes;
	}
	static FString RecordPath() { return USaveGameTestRecord::StaticClass()->GetPathName(); }
};
