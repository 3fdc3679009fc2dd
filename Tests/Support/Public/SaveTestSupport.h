// What the save-game tests of every level share: a saved folder of the test's own, and the random
// edits a damaged slot file is made with.
#pragma once

#include "CoreMinimal.h"
#include "Misc/Paths.h"

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

namespace TavrinSaveTestSupport
{
	// The project's saved folder pointed at a fresh folder under /tmp, so that slot files never
	// meet another test's or the user's. The folder and the override go with Remove or with this.
	class FTemporarySavedDir
	{
	public:
		FTemporarySavedDir() = default;
		~FTemporarySavedDir() { Remove(); }
		FTemporarySavedDir(const FTemporarySavedDir&) = delete;
		FTemporarySavedDir& operator=(const FTemporarySavedDir&) = delete;

		// Makes /tmp/<Prefix>-XXXXXX the saved folder; false when the folder cannot be made.
		bool Create(const char* Prefix)
		{
			std::string Template = std::string("/tmp/") + Prefix + "-XXXXXX";
			if (!mkdtemp(Template.data()))
			{
				return false;
			}
			Root = Template;
			FPaths::SetProjectSavedDirOverride(FString(Template.c_str()));
			return true;
		}

		void Remove()
		{
			if (!Root.empty())
			{
				FPaths::SetProjectSavedDirOverride(FString());
				std::filesystem::remove_all(Root);
				Root.clear();
			}
		}

		const std::filesystem::path& GetRoot() const { return Root; }
		std::filesystem::path SlotFile(const char* Name) const { return Root / "SaveGames" / (std::string(Name) + ".sav"); }

	private:
		std::filesystem::path Root;
	};

	// One to MaxEdits random edits of Bytes: a bit flipped, a byte replaced, inserted or removed.
	inline void MutateBytes(TArray<uint8>& Bytes, std::mt19937& Random, uint32 MaxEdits)
	{
		const int32 Edits = 1 + (int32)(Random() % MaxEdits);
		for (int32 Edit = 0; Edit < Edits && Bytes.Num() > 0; ++Edit)
		{
			const int32 At = (int32)(Random() % (uint32)Bytes.Num());
			switch (Random() % 4)
			{
			case 0: Bytes[At] ^= (uint8)(1u << (Random() % 8)); break;
			case 1: Bytes[At] = (uint8)Random(); break;
			case 2: Bytes.InsertUninitialized(At); Bytes[At] = (uint8)Random(); break;
			default: Bytes.RemoveAt(At); break;
			}
		}
	}
}
