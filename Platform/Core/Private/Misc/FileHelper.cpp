/*
 * Loads whole files as a string, as lines or as bytes, and writes strings and bytes back. Loads go
 * through ReadAll and touch Result only after it succeeds, so a failed load keeps the caller's
 * data. The two text loads then drop a UTF-8 byte order mark, while the byte load keeps it. Saves
 * go through WriteAll, which creates the parent directories and replaces earlier content.
 */
#include "Misc/FileHelper.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

namespace
{
	bool ReadAll(const TCHAR* Filename, std::string& OutBytes)
	{
		if (!Filename || !*Filename)
		{
			return false;
		}
		std::error_code Error;
		// Refuses directories and missing files. The error_code overload makes a failed query
		// return false instead of throwing.
		if (!std::filesystem::is_regular_file(Filename, Error))
		{
			return false;
		}
		std::ifstream Stream(Filename, std::ios::binary);
		if (!Stream)
		{
			return false;
		}
		OutBytes.assign(std::istreambuf_iterator<char>(Stream), std::istreambuf_iterator<char>());
		return !Stream.bad();
	}

	bool WriteAll(const TCHAR* Filename, const char* Data, std::size_t Size)
	{
		if (!Filename || !*Filename)
		{
			return false;
		}
		const std::filesystem::path Path(Filename);
		std::error_code Error;
		if (Path.has_parent_path())
		{
			// Error is not looked at, because a directory that could not be made shows up when the
			// stream fails to open.
			std::filesystem::create_directories(Path.parent_path(), Error);
		}
		std::ofstream Stream(Path, std::ios::binary | std::ios::trunc);
		if (!Stream)
		{
			return false;
		}
		Stream.write(Data, static_cast<std::streamsize>(Size));
		return static_cast<bool>(Stream);
	}

	void DropByteOrderMark(std::string& Text)
	{
		// char may be signed, and then 0xEF would never compare equal without the casts.
		if (Text.size() >= 3 && static_cast<unsigned char>(Text[0]) == 0xEF && static_cast<unsigned char>(Text[1]) == 0xBB && static_cast<unsigned char>(Text[2]) == 0xBF)
		{
			Text.erase(0, 3);
		}
	}
}

bool FFileHelper::LoadFileToString(FString& Result, const TCHAR* Filename, EHashOptions VerifyFlags, uint32 ReadFlags)
{
	(void)VerifyFlags;
	(void)ReadFlags;
	std::string Bytes;
	if (!ReadAll(Filename, Bytes))
	{
		return false;
	}
	DropByteOrderMark(Bytes);
	Result = FString(Bytes.c_str());
	return true;
}

bool FFileHelper::LoadFileToStringArray(TArray<FString>& Result, const TCHAR* Filename)
{
	std::string Bytes;
	if (!ReadAll(Filename, Bytes))
	{
		return false;
	}
	DropByteOrderMark(Bytes);
	Result.Empty();
	std::size_t Start = 0;
	// A newline at the very end adds no empty last line, but blank lines in between are kept. An
	// empty file gives an empty array and true.
	while (Start < Bytes.size())
	{
		std::size_t End = Bytes.find('\n', Start);
		// Taken before End is trimmed, so the next line starts after the newline whether or not a
		// \r came before it.
		const std::size_t Next = End == std::string::npos ? Bytes.size() : End + 1;
		if (End == std::string::npos)
		{
			End = Bytes.size();
		}
		// End > Start keeps the look back inside the current line.
		if (End > Start && Bytes[End - 1] == '\r')
		{
			--End;
		}
		Result.Add(FString(Bytes.substr(Start, End - Start).c_str()));
		Start = Next;
	}
	return true;
}

bool FFileHelper::LoadFileToArray(TArray<uint8>& Result, const TCHAR* Filename, uint32 Flags)
{
	(void)Flags;
	std::string Bytes;
	if (!ReadAll(Filename, Bytes))
	{
		return false;
	}
	Result.Empty();
	Result.Reserve(static_cast<int32>(Bytes.size()));
	for (const char Byte : Bytes)
	{
		Result.Add(static_cast<uint8>(Byte));
	}
	return true;
}

bool FFileHelper::SaveStringToFile(const FString& String, const TCHAR* Filename, EEncodingOptions EncodingOptions, IFileManager* FileManager, uint32 WriteFlags)
{
	(void)FileManager;
	(void)WriteFlags;
	std::string Bytes;
	// Only ForceUTF8 writes the mark; for other options the string's bytes go out unchanged.
	if (EncodingOptions == EEncodingOptions::ForceUTF8)
	{
		Bytes = "\xEF\xBB\xBF";
	}
	Bytes += *String;
	return WriteAll(Filename, Bytes.data(), Bytes.size());
}

bool FFileHelper::SaveArrayToFile(const TArray<uint8>& Array, const TCHAR* Filename, IFileManager* FileManager, uint32 WriteFlags)
{
	(void)FileManager;
	(void)WriteFlags;
	return WriteAll(Filename, reinterpret_cast<const char*>(Array.GetData()), static_cast<std::size_t>(Array.Num()));
}
