// A byte archive: one interface for writing values to bytes and reading them back.
#pragma once

#include "HAL/Platform.h"
#include "Containers/Array.h"
#include "Containers/UnrealString.h"
#include "UObject/NameTypes.h"

/**
 * Values are written little-endian in their native width; strings as a length (characters
 * including the terminator) followed by UTF-8 bytes; names as their string. A reader that runs
 * past its data sets the error flag and reads zeros, so a damaged save cannot crash the game.
 */
class FArchive
{
public:
	virtual ~FArchive() = default;

	/** Moves Length bytes between the archive and Data (to the archive when saving). */
	virtual void Serialize(void* Data, int64 Length) = 0;
	virtual int64 Tell() { return 0; }
	virtual int64 TotalSize() { return 0; }
	virtual void Seek(int64 InPos) { (void)InPos; }
	virtual FString GetArchiveName() const { return FString(TEXT("FArchive")); }

	bool IsLoading() const { return bIsLoading; }
	bool IsSaving() const { return bIsSaving; }
	bool IsError() const { return bIsError; }
	bool GetError() const { return bIsError; }
	void SetError() { bIsError = true; }
	void ClearError() { bIsError = false; }
	bool AtEnd() { return Tell() >= TotalSize(); }
	bool IsPersistent() const { return bIsPersistent; }
	bool IsNetArchive() const { return false; }
	bool IsSaveGame() const { return bIsSaveGame; }
	void SetIsSaveGame(bool bIn) { bIsSaveGame = bIn; }

	void SetIsLoading(bool bIn) { bIsLoading = bIn; }
	void SetIsSaving(bool bIn) { bIsSaving = bIn; }
	void SetIsPersistent(bool bIn) { bIsPersistent = bIn; }

	friend FArchive& operator<<(FArchive& Ar, int8& Value) { Ar.Serialize(&Value, 1); return Ar; }
	friend FArchive& operator<<(FArchive& Ar, uint8& Value) { Ar.Serialize(&Value, 1); return Ar; }
	friend FArchive& operator<<(FArchive& Ar, int16& Value) { Ar.Serialize(&Value, 2); return Ar; }
	friend FArchive& operator<<(FArchive& Ar, uint16& Value) { Ar.Serialize(&Value, 2); return Ar; }
	friend FArchive& operator<<(FArchive& Ar, int32& Value) { Ar.Serialize(&Value, 4); return Ar; }
	friend FArchive& operator<<(FArchive& Ar, uint32& Value) { Ar.Serialize(&Value, 4); return Ar; }
	friend FArchive& operator<<(FArchive& Ar, int64& Value) { Ar.Serialize(&Value, 8); return Ar; }
	friend FArchive& operator<<(FArchive& Ar, uint64& Value) { Ar.Serialize(&Value, 8); return Ar; }
	friend FArchive& operator<<(FArchive& Ar, float& Value) { Ar.Serialize(&Value, 4); return Ar; }
	friend FArchive& operator<<(FArchive& Ar, double& Value) { Ar.Serialize(&Value, 8); return Ar; }
	friend FArchive& operator<<(FArchive& Ar, bool& Value)
	{
		uint8 Byte = Value ? 1 : 0;
		Ar.Serialize(&Byte, 1);
		Value = Byte != 0;
		return Ar;
	}

	friend FArchive& operator<<(FArchive& Ar, FString& Value)
	{
		int32 Count = Ar.IsLoading() ? 0 : (Value.IsEmpty() ? 0 : Value.Len() + 1);
		Ar << Count;
		if (Ar.IsLoading())
		{
			Value.Empty();
			// A length is checked against the bytes left before anything is allocated, so a damaged
			// length in received data costs nothing.
			if (Count < 0 || Ar.IsError() || (int64)Count > Ar.TotalSize() - Ar.Tell())
			{
				Ar.SetError();
				return Ar;
			}
			if (Count > 0)
			{
				TArray<TCHAR> Chars;
				Chars.AddZeroed(Count);
				Ar.Serialize(Chars.GetData(), Count);
				Chars[Count - 1] = TEXT('\0');
				Value = FString(Chars.GetData());
			}
		}
		else if (Count > 0)
		{
			Ar.Serialize(const_cast<TCHAR*>(*Value), Count);
		}
		return Ar;
	}

	friend FArchive& operator<<(FArchive& Ar, FName& Value)
	{
		FString Text = Ar.IsLoading() ? FString() : Value.ToString();
		Ar << Text;
		if (Ar.IsLoading())
		{
			Value = FName(*Text);
		}
		return Ar;
	}

	template <typename ElementType, typename AllocatorType>
	friend FArchive& operator<<(FArchive& Ar, TArray<ElementType, AllocatorType>& Array)
	{
		int32 Count = Array.Num();
		Ar << Count;
		if (Ar.IsLoading())
		{
			Array.Empty();
			if (Count < 0 || Ar.IsError() || (int64)Count > Ar.TotalSize() - Ar.Tell() + 1)
			{
				Ar.SetError();
				return Ar;
			}
			for (int32 Index = 0; Index < Count && !Ar.IsError(); ++Index)
			{
				ElementType Element{};
				Ar << Element;
				Array.Add(MoveTemp(Element));
			}
		}
		else
		{
			for (ElementType& Element : Array)
			{
				Ar << Element;
			}
		}
		return Ar;
	}

protected:
	bool bIsLoading = false;
	bool bIsSaving = false;
	bool bIsError = false;
	bool bIsPersistent = false;
	bool bIsSaveGame = false;
};
