/*
 * Stores save games as one file per slot in the project's SaveGames folder, or as bytes in memory.
 * SaveGameFormat turns objects into bytes and back, while the helpers here handle slot names,
 * paths and POSIX file access. Each slot call checks the name before it touches the disk, because
 * the path is built by plain joining. Saving serialises the whole object before any file is
 * opened, so an object that cannot be written leaves the slot as it was.
 */
#include "Kismet/GameplayStatics.h"
#include "GameFramework/SaveGame.h"
#include "GameFramework/SaveGameFormat.h"
#include "HAL/FileManager.h"
#include "Misc/Paths.h"
#include "UObject/Package.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
	/** A slot name must stay one file inside the SaveGames folder. */
	bool IsValidSlotName(const FString& SlotName)
	{
		if (SlotName.IsEmpty() || SlotName == TEXT(".") || SlotName == TEXT(".."))
		{
			return false;
		}
		for (int32 Index = 0; Index < SlotName.Len(); ++Index)
		{
			// The cast keeps bytes of 0x80 and above from turning negative where characters are
			// signed; otherwise the test against 0x20 would refuse every non-ASCII name.
			const uint8 Char = (uint8)SlotName[Index];
			if (Char < 0x20 || Char == 0x7F || Char == '/' || Char == '\\' || Char == ':')
			{
				return false;
			}
		}
		return true;
	}

	FString SaveGamesDir()
	{
		return FPaths::ProjectSavedDir() + TEXT("SaveGames/");
	}

	FString SlotPath(const FString& SlotName)
	{
		return SaveGamesDir() + SlotName + TEXT(".sav");
	}

	// A write may take fewer bytes than asked, so the loop goes on from where the last one
	// stopped. An interrupted call is repeated; any other error, or no progress at all, fails.
	// Zero length succeeds at once.
	bool WriteAll(int File, const uint8* Data, int64 Length)
	{
		while (Length > 0)
		{
			const ssize_t Written = ::write(File, Data, (size_t)Length);
			if (Written < 0 && errno == EINTR)
			{
				continue;
			}
			if (Written <= 0)
			{
				return false;
			}
			Data += Written;
			Length -= Written;
		}
		return true;
	}

	/**
	 * The slot holds either its old bytes or all of the new ones, whatever happens while writing: the
	 * bytes go to a fresh file in the same folder, reach the disk, and only then take the slot's name.
	 * Lock codes are kept as salted hashes that a brute force would recover, so only the owner may read.
	 */
	bool WriteSlotFile(const FString& Path, const TArray<uint8>& Bytes)
	{
		if (!IFileManager::Get().MakeDirectory(*SaveGamesDir(), true))
		{
			return false;
		}
		// The temporary name extends the slot's own path, which keeps both in one folder and lets
		// rename replace the old file in a single step. The array is needed because mkstemp writes
		// the chosen name over the X characters.
		FString Temporary = Path + TEXT(".XXXXXX");
		TArray<char> Template;
		Template.Append(*Temporary, Temporary.Len());
		Template.Add('\0');
		const int File = ::mkstemp(Template.GetData());
		if (File < 0)
		{
			return false;
		}
		bool bWritten = ::fchmod(File, S_IRUSR | S_IWUSR) == 0 && WriteAll(File, Bytes.GetData(), Bytes.Num()) && ::fsync(File) == 0;
		// The close comes first in the expression so that it runs even after a failed write; its
		// own failure also counts, since it can report a late write error.
		bWritten = ::close(File) == 0 && bWritten;
		if (!bWritten || ::rename(Template.GetData(), *Path) != 0)
		{
			::unlink(Template.GetData());
			return false;
		}
		return true;
	}

	bool ReadSlotFile(const FString& Path, TArray<uint8>& OutBytes)
	{
		const int File = ::open(*Path, O_RDONLY | O_CLOEXEC);
		if (File < 0)
		{
			return false;
		}
		struct stat Status;
		// Only a regular file is read, and its size must fit the int32 length of the array.
		bool bRead = ::fstat(File, &Status) == 0 && S_ISREG(Status.st_mode) && Status.st_size >= 0 && Status.st_size <= MAX_int32;
		if (bRead)
		{
			OutBytes.SetNumUninitialized((int32)Status.st_size);
			int64 Done = 0;
			while (bRead && Done < OutBytes.Num())
			{
				const ssize_t Count = ::read(File, OutBytes.GetData() + Done, (size_t)(OutBytes.Num() - Done));
				if (Count < 0 && errno == EINTR)
				{
					continue;
				}
				// End of file before the expected size means the file shrank while being read, and
				// the partial bytes are refused. An empty file never enters the loop and reads as
				// zero bytes.
				bRead = Count > 0;
				Done += Count > 0 ? Count : 0;
			}
		}
		::close(File);
		return bRead;
	}
}

USaveGame* UGameplayStatics::CreateSaveGameObject(TSubclassOf<USaveGame> SaveGameClass)
{
	UClass* Class = *SaveGameClass;
	// The base class itself is refused along with null and abstract classes, so a caller has to
	// name a concrete subclass.
	if (!Class || Class == USaveGame::StaticClass() || Class->HasAnyClassFlags(CLASS_Abstract))
	{
		return nullptr;
	}
	return NewObject<USaveGame>(GetTransientPackage(), Class);
}

bool UGameplayStatics::SaveGameToMemory(USaveGame* SaveGameObject, TArray<uint8>& OutSaveData)
{
	return SaveGameFormat::Write(SaveGameObject, OutSaveData);
}

bool UGameplayStatics::SaveGameToSlot(USaveGame* SaveGameObject, const FString& SlotName, const int32 UserIndex)
{
	(void)UserIndex;
	TArray<uint8> Bytes;
	return IsValidSlotName(SlotName) && SaveGameFormat::Write(SaveGameObject, Bytes) && WriteSlotFile(SlotPath(SlotName), Bytes);
}

bool UGameplayStatics::DoesSaveGameExist(const FString& SlotName, const int32 UserIndex)
{
	(void)UserIndex;
	struct stat Status;
	return IsValidSlotName(SlotName) && ::stat(*SlotPath(SlotName), &Status) == 0 && S_ISREG(Status.st_mode);
}

USaveGame* UGameplayStatics::LoadGameFromMemory(const TArray<uint8>& InSaveData)
{
	return SaveGameFormat::Read(InSaveData);
}

USaveGame* UGameplayStatics::LoadGameFromSlot(const FString& SlotName, const int32 UserIndex)
{
	(void)UserIndex;
	TArray<uint8> Bytes;
	if (!IsValidSlotName(SlotName) || !ReadSlotFile(SlotPath(SlotName), Bytes))
	{
		return nullptr;
	}
	return SaveGameFormat::Read(Bytes);
}

bool UGameplayStatics::DeleteGameInSlot(const FString& SlotName, const int32 UserIndex)
{
	(void)UserIndex;
	struct stat Status;
	const FString Path = SlotPath(SlotName);
	// Using lstat means a symbolic link is judged and removed as itself, leaving its target alone.
	// Directories are refused.
	return IsValidSlotName(SlotName) && ::lstat(*Path, &Status) == 0 && !S_ISDIR(Status.st_mode) && ::unlink(*Path) == 0;
}
