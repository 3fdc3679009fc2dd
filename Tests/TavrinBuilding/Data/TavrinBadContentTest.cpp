// Copies of the default content with one line spoiled, as a studio's hand-edited asset might be:
// the spoiled line is refused at its own line with one message, and the rest of the asset stands.
#include "CoreMinimal.h"
#include "HAL/FileManager.h"
#include "Misc/FileHelper.h"
#include "Misc/PackageName.h"
#include "Misc/Paths.h"
#include "UObject/UObjectGlobals.h"
#include "Data/TavrinPieceDefinition.h"
#include "Data/TavrinPieceSet.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
	// Each table row copies a default asset, replaces one piece of text in it, writes the copy
	// into a temporary folder mounted at this root and loads it through the object system.
	// Standard error is captured during the load, then the row's Check inspects the object and the
	// single message is compared with the copy's path, the spoiled line's number and the expected
	// text. The mount has to exist before the first load and outlives all rows.
	const TCHAR* const ScratchRoot = TEXT("/TavrinBadContent/");

	// Binary mode and getline keep every byte except the newline, NUL included. A file that cannot
	// be opened gives an empty list, which the test reports as text not found.
	std::vector<std::string> ReadLines(const FString& File)
	{
		std::ifstream Stream(std::string(*File), std::ios::binary);
		std::vector<std::string> Lines;
		for (std::string Line; std::getline(Stream, Line);)
		{
			Lines.push_back(Line);
		}
		return Lines;
	}

	// A final newline does not produce an extra empty line, so one printed message counts as one.
	std::vector<std::string> MessageLines(const std::string& Text)
	{
		std::vector<std::string> Lines;
		std::istringstream Stream(Text);
		for (std::string Line; std::getline(Stream, Line);)
		{
			Lines.push_back(Line);
		}
		return Lines;
	}

	/** The content folder a test writes its copies to, mounted at ScratchRoot while it lives. */
	class FScratchMount
	{
	public:
		// The process id in the folder name keeps runs in parallel apart. The folder is made
		// before it is mounted.
		FScratchMount()
			: Folder(FPaths::Combine(FPaths::ConvertRelativePathToFull(FString(testing::TempDir().c_str())), *FString::Printf(TEXT("TavrinBadContent-%d/"), static_cast<int32>(getpid()))))
		{
			IFileManager::Get().MakeDirectory(*Folder, true);
			FPackageName::RegisterMountPoint(ScratchRoot, Folder);
		}

		// Undoes the constructor in reverse: unmount first, then delete the folder with the copies
		// in it.
		~FScratchMount()
		{
			FPackageName::UnRegisterMountPoint(ScratchRoot, Folder);
			IFileManager::Get().DeleteDirectory(*Folder, false, true);
		}

		// Ends in a slash, because the test appends file names to it directly.
		FString Folder;
	};

	// One way to spoil an asset and what must remain of it afterwards.
	struct FSpoiledCopy
	{
		const char* Case;
		/** The default asset copied, relative to the plug-in's content folder. */
		const TCHAR* Source;
		/** The text replaced on the first line that holds it. */
		std::string From;
		// A std::string with its own length, so the replacement can carry a NUL; without the s
		// suffix on the literal it would end at "A full".
		std::string To;
		// An ASSERT inside returns only from this function, so the message checks after it still
		// run.
		TFunction<void(UObject*)> Check;
		/** What the one message says besides the file and line. */
		std::string Says;
	};
}

TEST(TavrinBadContent, OneSpoiledLineCostsOnlyThatLine)
{
	using namespace std::string_literals;
	const FSpoiledCopy Cases[] = {
		{ "a mesh among the set's pieces", TEXT("Pieces/PS_Tavrin_Survival.tasset"),
			"/TavrinBuilding/Pieces/PD_Wall.PD_Wall", "/TavrinBuilding/Meshes/SM_Wall_Wood.SM_Wall_Wood",
			[](UObject* Object)
			{
				const UTavrinPieceSet* Set = CastChecked<UTavrinPieceSet>(Object);
				ASSERT_EQ(Set->Pieces.Num(), 16) << "the entry stays, as None, like one that names nothing";
				// The wall's slot is the third, index 2. It stays in Pieces, which keeps 16
				// entries, while GetAllPieces leaves it out: 16 - 1 = 15.
				EXPECT_EQ(Set->Pieces[2], nullptr);
				EXPECT_EQ(Set->GetAllPieces().Num(), 15);
				EXPECT_EQ(Set->FindPiece(TEXT("Wall")), nullptr);
				EXPECT_NE(Set->FindPiece(TEXT("Doorway")), nullptr);
				EXPECT_NE(Set->FindPiece(TEXT("StorageBox")), nullptr);
				EXPECT_NE(Set->DamageTable, nullptr) << "the lines after it are read";
			},
			"'Pieces' refers to '/TavrinBuilding/Meshes/SM_Wall_Wood.SM_Wall_Wood' (a StaticMesh, not a TavrinPieceDefinition); it reads as None" },
		{ "a tier's health that is not a number", TEXT("Pieces/PD_Wall.tasset"), "MaxHealth=500.0", "MaxHealth=nan",
			[](UObject* Object)
			{
				const UTavrinPieceDefinition* Wall = CastChecked<UTavrinPieceDefinition>(Object);
				// The asset has three tiers. The line with 500.0 is Stone's, so Wood and Metal
				// remain and Metal moves up to index 1.
				ASSERT_EQ(Wall->Tiers.Num(), 2);
				EXPECT_EQ(Wall->Tiers[0].TierId, FName(TEXT("Wood")));
				EXPECT_EQ(Wall->Tiers[1].TierId, FName(TEXT("Metal")));
				EXPECT_EQ(Wall->Tiers[1].MaxHealth, 1000.0f);
			},
			"'nan' is not a valid float for MaxHealth); the line is skipped" },
		{ "a tier's health too large for its number", TEXT("Pieces/PD_Wall.tasset"), "MaxHealth=1000.0", "MaxHealth=1e39",
			[](UObject* Object)
			{
				const UTavrinPieceDefinition* Wall = CastChecked<UTavrinPieceDefinition>(Object);
				// A float ends near 3.4e38, so 1e39 does not fit. This time Metal's line is lost
				// and Stone keeps index 1.
				ASSERT_EQ(Wall->Tiers.Num(), 2);
				EXPECT_EQ(Wall->Tiers[1].TierId, FName(TEXT("Stone")));
			},
			"'1e39' is not a valid float for MaxHealth); the line is skipped" },
		{ "a NUL byte in the description", TEXT("Pieces/PD_Wall.tasset"), "A full wall", "A full\0wall"s,
			[](UObject* Object)
			{
				const UTavrinPieceDefinition* Wall = CastChecked<UTavrinPieceDefinition>(Object);
				// The whole line is dropped, so the description is empty rather than cut at the
				// NUL.
				EXPECT_TRUE(Wall->Description.IsEmpty());
				EXPECT_EQ(Wall->Shape, ETavrinShape::Wall) << "the lines after it are read";
				EXPECT_EQ(Wall->Tiers.Num(), 3);
				EXPECT_FALSE(Wall->Sockets.IsEmpty()) << "the wall is laid out by its shape";
			},
			"the line holds a NUL byte and is skipped" },
	};
	const FScratchMount Mount;
	int32 Row = 0;
	for (const FSpoiledCopy& Case : Cases)
	{
		SCOPED_TRACE(Case.Case);
		std::vector<std::string> Lines = ReadLines(FPaths::ProjectPluginsDir() + TEXT("TavrinBuilding/Content/") + Case.Source);
		// One-based line number of the edit; 0 means the text has not been found, and it also ends
		// the search after the first match.
		int32 Spoiled = 0;
		for (size_t Index = 0; Index < Lines.size() && Spoiled == 0; ++Index)
		{
			const size_t At = Lines[Index].find(Case.From);
			if (At != std::string::npos)
			{
				Lines[Index].replace(At, Case.From.size(), Case.To);
				Spoiled = static_cast<int32>(Index) + 1;
			}
		}
		ASSERT_NE(Spoiled, 0) << "the default asset no longer holds '" << Case.From << "'";
		// A fresh name for each row, since loading a name already in memory would return the
		// earlier row's object.
		const FString Name = FString::Printf(TEXT("Copy%d"), Row++);
		const FString File = Mount.Folder + Name + TEXT(".tasset");
		{
			// The inner scope closes the stream, so the copy is fully written before it is loaded.
			std::ofstream Stream(std::string(*File), std::ios::binary);
			for (const std::string& Line : Lines)
			{
				Stream << Line << '\n';
			}
		}

		// Only the load is captured, and the capture ends before any assertion can leave the test.
		testing::internal::CaptureStderr();
		UObject* Object = StaticLoadObject(UObject::StaticClass(), nullptr, *(FString(ScratchRoot) + Name));
		const std::vector<std::string> Said = MessageLines(testing::internal::GetCapturedStderr());
		ASSERT_NE(Object, nullptr);
		Case.Check(Object);
		// Exactly one message, which also makes Said[0] valid below.
		ASSERT_EQ(Said.size(), 1u) << (Said.empty() ? std::string() : Said.front());
		// rfind from position 0 matches only at the start: an edit at index 4 must give a message
		// that begins with the file path and ":5: ".
		EXPECT_EQ(Said[0].rfind(std::string(*File) + ":" + std::to_string(Spoiled) + ": ", 0), 0u) << Said[0];
		EXPECT_NE(Said[0].find(Case.Says), std::string::npos) << Said[0];
	}
}
