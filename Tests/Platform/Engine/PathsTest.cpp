// Path strings and where the project is found.
#include "HAL/FileManager.h"
#include "Misc/FileHelper.h"
#include "Misc/Paths.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

namespace
{
	// One path and the four parts expected from it. An empty string here means the part is absent,
	// which the functions report as an empty result, not as a failure.
	struct FSplitCase
	{
		const char* Path;
		const char* Clean;
		const char* Base;
		const char* Dir;
		const char* Extension;
	};
}

TEST(Paths, SplitsPathsAsTheEngine)
{
	// Only the last dot of the file name starts the extension: "Name.tar.gz" gives base "Name.tar"
	// and extension "gz", while the dot in "Dir.d/Name" belongs to the folder and gives none. A
	// backslash separates folders like a slash and stays as it is in the folder part. After a
	// trailing slash the file name is empty.
	const FSplitCase Cases[] = {
		{ "Dir/Sub/Name.ext", "Name.ext", "Name", "Dir/Sub", "ext" },
		{ "Name.tar.gz", "Name.tar.gz", "Name.tar", "", "gz" },
		{ "/abs/Name", "Name", "Name", "/abs", "" },
		{ "Dir.d/Name", "Name", "Name", "Dir.d", "" },
		{ "Dir\\Win\\File.ini", "File.ini", "File", "Dir\\Win", "ini" },
		{ "Dir/", "", "", "Dir", "" },
	};
	for (const FSplitCase& Case : Cases)
	{
		const FString Path(Case.Path);
		EXPECT_STREQ(*FPaths::GetCleanFilename(Path), Case.Clean) << Case.Path;
		EXPECT_STREQ(*FPaths::GetBaseFilename(Path), Case.Base) << Case.Path;
		EXPECT_STREQ(*FPaths::GetPath(Path), Case.Dir) << Case.Path;
		EXPECT_STREQ(*FPaths::GetExtension(Path), Case.Extension) << Case.Path;
	}
	// With false as second argument only the extension is cut and the folders stay. In the next
	// call true keeps the dot in front of the extension.
	EXPECT_STREQ(*FPaths::GetBaseFilename(FString("Dir/Name.ext"), false), "Dir/Name");
	EXPECT_STREQ(*FPaths::GetExtension(FString("a/b.ini"), true), ".ini");
	// A trailing slash is ignored here, whereas GetCleanFilename gives an empty name for "Dir/".
	EXPECT_STREQ(*FPaths::GetPathLeaf(FString("Dir/Sub/")), "Sub");
}

TEST(Paths, CombineJoinsWithOneSlash)
{
	struct FCase
	{
		// Filled while the table is built, because the calls differ in the number and the types of
		// their arguments.
		FString Result;
		const char* Expected;
	};
	// One slash joins two pieces whether the left one ends with it, the right one starts with it
	// or neither has it. An empty piece adds nothing, so "a", "" and "c" give "a/c" and not
	// "a//c". A leading slash on a later piece does not restart the path at the root.
	const FCase Cases[] = {
		{ FPaths::Combine(TEXT("a"), TEXT("b")), "a/b" },
		{ FPaths::Combine(TEXT("a/"), TEXT("b")), "a/b" },
		{ FPaths::Combine(TEXT("a"), TEXT("/b")), "a/b" },
		{ FPaths::Combine(TEXT(""), TEXT("b")), "b" },
		{ FPaths::Combine(TEXT("a"), TEXT(""), TEXT("c")), "a/c" },
		{ FPaths::Combine(FString("/root"), TEXT("Config"), FString("Default.ini")), "/root/Config/Default.ini" },
	};
	for (const FCase& Case : Cases)
	{
		EXPECT_STREQ(*Case.Result, Case.Expected);
	}
}

TEST(Paths, NormalisesAndCollapses)
{
	struct FCase
	{
		const char* In;
		const char* Collapsed;
		bool bOk;
	};
	// Each ".." removes the folder before it: in "/x/y/../../z/" the first takes y, the second x,
	// and "/z/" remains with its trailing slash. "../a" has no folder left to remove, so the call
	// returns false and the text stays unchanged.
	const FCase Cases[] = {
		{ "a/./b/../c", "a/c", true },
		{ "/x/y/../../z/", "/z/", true },
		{ "a//b", "a/b", true },
		{ "/a/..", "/", true },
		{ "../a", "../a", false },
	};
	for (const FCase& Case : Cases)
	{
		// The call rewrites its argument, so each case works on a copy and both the return value
		// and the text are checked.
		FString Path(Case.In);
		EXPECT_EQ(FPaths::CollapseRelativeDirectories(Path), Case.bOk) << Case.In;
		EXPECT_STREQ(*Path, Case.Collapsed) << Case.In;
	}

	// The same string passes through both calls in turn: the first turns the backslashes into
	// slashes and keeps the last one, the second drops that trailing slash.
	FString Windows("C:\\Game\\Config\\");
	FPaths::NormalizeFilename(Windows);
	EXPECT_STREQ(*Windows, "C:/Game/Config/");
	FPaths::NormalizeDirectoryName(Windows);
	EXPECT_STREQ(*Windows, "C:/Game/Config");

	EXPECT_TRUE(FPaths::IsRelative(FString("Config/DefaultGame.ini")));
	EXPECT_FALSE(FPaths::IsRelative(FString("/etc/hosts")));
	// A drive letter makes a path absolute just as a leading slash does.
	EXPECT_FALSE(FPaths::IsRelative(FString("C:/Game")));
}

TEST(Paths, RelativePathsResolveAgainstTheLaunchDirectory)
{
	const FString Launch = FPaths::LaunchDir();
	// The expectations below are built from this directory, so a relative one ends the test here.
	ASSERT_FALSE(FPaths::IsRelative(Launch));
	// "Tests/.." cancels out, leaving Config/X.ini directly below the launch directory. The plain
	// concatenation requires that LaunchDir ends with a slash.
	EXPECT_STREQ(*FPaths::ConvertRelativePathToFull(FString("Tests/../Config/X.ini")), *(Launch + TEXT("Config/X.ini")));
	EXPECT_STREQ(*FPaths::ConvertRelativePathToFull(FString("/base/"), FString("a/../b")), "/base/b");
	// An absolute second path wins and the base is ignored, unlike in FPaths::Combine.
	EXPECT_STREQ(*FPaths::ConvertRelativePathToFull(FString("/base/"), FString("/abs/c")), "/abs/c");

	// Rewritten in place by the next call; the return value only tells whether that succeeded.
	FString Relative = Launch + TEXT("Tests/Platform/Engine/Config/SingleFile.ini");
	EXPECT_TRUE(FPaths::MakePathRelativeTo(Relative, *(Launch + TEXT("Tests/"))));
	EXPECT_STREQ(*Relative, "Platform/Engine/Config/SingleFile.ini");
}

TEST(Paths, ProjectIsFoundByItsDescriptorInTheFolderOrItsParents)
{
	// Resolved against the launch directory, so the tests must be started from the folder that
	// holds Tests/.
	const FString Fixture = FPaths::ConvertRelativePathToFull(FString("Tests/Platform/Engine/Fixture"));
	const FString Expected = Fixture + TEXT("/TavrinFixture.uproject");
	EXPECT_STREQ(*FPaths::FindProjectFileFrom(Fixture), *Expected);
	// The search goes up four levels from here, through Beta, Group and Plugins, to the folder
	// with the descriptor.
	EXPECT_STREQ(*FPaths::FindProjectFileFrom(Fixture + TEXT("/Plugins/Group/Beta/Config")), *Expected);
	// When no folder up to the root holds a descriptor, the result is an empty string.
	EXPECT_STREQ(*FPaths::FindProjectFileFrom(FString("/proc/self")), "");
}

TEST(Paths, ProjectFoldersHangOffTheProjectDirectory)
{
	const FString Project = FPaths::ProjectDir();
	ASSERT_FALSE(Project.IsEmpty());
	// The trailing slash is what allows the folders below to be formed by appending a bare name.
	EXPECT_TRUE(Project.EndsWith(TEXT("/")));
	EXPECT_TRUE(FPaths::DirectoryExists(Project));
	EXPECT_STREQ(*FPaths::ProjectConfigDir(), *(Project + TEXT("Config/")));
	EXPECT_STREQ(*FPaths::ProjectContentDir(), *(Project + TEXT("Content/")));
	EXPECT_STREQ(*FPaths::ProjectPluginsDir(), *(Project + TEXT("Plugins/")));
	EXPECT_STREQ(*FPaths::ProjectSavedDir(), *(Project + TEXT("Saved/")));
	// The engine's configuration lies inside the project, below Platform/, and not in a separate
	// engine folder.
	EXPECT_STREQ(*FPaths::EngineConfigDir(), *(Project + TEXT("Platform/Config/")));
	EXPECT_TRUE(FPaths::FileExists(FPaths::GetProjectFilePath()));
	// The two checks exclude each other: a folder is not a file, and the descriptor is not a
	// folder.
	EXPECT_FALSE(FPaths::FileExists(Project));
	EXPECT_FALSE(FPaths::DirectoryExists(FPaths::GetProjectFilePath()));
}

TEST(FileHelper, RoundTripsTextLinesAndBytes)
{
	// The process id keeps simultaneous runs apart. Nothing here creates the two folder levels
	// beforehand, so the first save has to make them.
	const FString Dir = FPaths::Combine(FPaths::ConvertRelativePathToFull(FString(testing::TempDir().c_str())), *FString::Printf(TEXT("TavrinFileHelper-%d/Nested"), static_cast<int32>(getpid())));
	const FString TextFile = Dir + TEXT("/Text.txt");
	// Mixes both kinds of line end, a blank line, a two-byte UTF-8 character and a last line
	// without a line end.
	ASSERT_TRUE(FFileHelper::SaveStringToFile(FString("one\r\ntwo\n\nvier \xC3\xA4"), *TextFile));

	FString Text;
	ASSERT_TRUE(FFileHelper::LoadFileToString(Text, *TextFile));
	EXPECT_STREQ(*Text, "one\r\ntwo\n\nvier \xC3\xA4");

	TArray<FString> Lines;
	ASSERT_TRUE(FFileHelper::LoadFileToStringArray(Lines, *TextFile));
	// Both line ends are removed when splitting, the blank line counts as a line of its own, and
	// the unterminated last line is not lost.
	ASSERT_EQ(Lines.Num(), 4);
	EXPECT_STREQ(*Lines[0], "one");
	EXPECT_STREQ(*Lines[1], "two");
	EXPECT_STREQ(*Lines[2], "");
	EXPECT_STREQ(*Lines[3], "vier \xC3\xA4");

	ASSERT_TRUE(FFileHelper::SaveStringToFile(FString("bom"), *TextFile, FFileHelper::EEncodingOptions::ForceUTF8));
	TArray<uint8> Bytes;
	ASSERT_TRUE(FFileHelper::LoadFileToArray(Bytes, *TextFile));
	// Three bytes of UTF-8 byte order mark, the first being 0xEF, plus the three letters. Loading
	// as a string drops the mark again.
	ASSERT_EQ(Bytes.Num(), 6);
	EXPECT_EQ(Bytes[0], 0xEF);
	ASSERT_TRUE(FFileHelper::LoadFileToString(Text, *TextFile));
	EXPECT_STREQ(*Text, "bom");

	const FString BinaryFile = Dir + TEXT("/Bytes.bin");
	TArray<uint8> Written;
	// Every byte value occurs once, including zero and the line-end characters, so any translation
	// would show. Bytes still holds the six bytes from above, so loading must replace the content
	// and not append to it.
	for (int32 Value = 0; Value < 256; ++Value)
	{
		Written.Add(static_cast<uint8>(Value));
	}
	ASSERT_TRUE(FFileHelper::SaveArrayToFile(Written, *BinaryFile));
	ASSERT_TRUE(FFileHelper::LoadFileToArray(Bytes, *BinaryFile));
	EXPECT_TRUE(Bytes == Written);

	EXPECT_FALSE(FFileHelper::LoadFileToString(Text, TEXT("/definitely/not/here.txt")));
	EXPECT_FALSE(FFileHelper::LoadFileToString(Text, *Dir));
	// GetPath removes "Nested", so the whole folder of this process goes, not just the inner one.
	IFileManager::Get().DeleteDirectory(*FPaths::GetPath(Dir), false, true);
}

TEST(FileManager, CreatesFindsMovesAndDeletes)
{
	IFileManager& Files = IFileManager::Get();
	const FString Root = FPaths::Combine(FPaths::ConvertRelativePathToFull(FString(testing::TempDir().c_str())), *FString::Printf(TEXT("TavrinFileManager-%d"), static_cast<int32>(getpid())));
	// Process ids are reused, so a folder left by an aborted run is removed first; a missing one
	// is no error here.
	Files.DeleteDirectory(*Root, false, true);
	ASSERT_FALSE(Files.DirectoryExists(*Root));
	EXPECT_FALSE(Files.MakeDirectory(*(Root + TEXT("/a/b")), false)) << "without Tree the parent must exist";
	ASSERT_TRUE(Files.MakeDirectory(*(Root + TEXT("/a/b")), true));

	ASSERT_TRUE(FFileHelper::SaveStringToFile(FString("12345"), *(Root + TEXT("/One.sav"))));
	ASSERT_TRUE(FFileHelper::SaveStringToFile(FString("x"), *(Root + TEXT("/Two.sav"))));
	ASSERT_TRUE(FFileHelper::SaveStringToFile(FString("x"), *(Root + TEXT("/Notes.txt"))));
	ASSERT_TRUE(FFileHelper::SaveStringToFile(FString("x"), *(Root + TEXT("/a/b/Deep.sav"))));
	EXPECT_EQ(Files.FileSize(*(Root + TEXT("/One.sav"))), 5);
	// A missing file reports -1, which keeps it distinct from an empty one with 0 bytes.
	EXPECT_EQ(Files.FileSize(*(Root + TEXT("/Missing.sav"))), -1);

	// Turns the result into standard strings, which compare with case and which the test framework
	// can print on a mismatch.
	auto Names = [](const TArray<FString>& Found)
	{
		std::vector<std::string> Result;
		for (const FString& Name : Found)
		{
			Result.push_back(*Name);
		}
		return Result;
	};
	TArray<FString> Saves;
	// Given a folder and an extension, the search returns bare names from that folder alone, so
	// Deep.sav two levels down is absent.
	Files.FindFiles(Saves, *Root, TEXT(".sav"));
	EXPECT_EQ(Names(Saves), (std::vector<std::string>{ "One.sav", "Two.sav" }));
	TArray<FString> Everything;
	// The two flags select files and folders. The expected order has capitals before the
	// lower-case "a".
	Files.FindFiles(Everything, *(Root + TEXT("/*")), true, true);
	EXPECT_EQ(Names(Everything), (std::vector<std::string>{ "Notes.txt", "One.sav", "Two.sav", "a" }));
	TArray<FString> Dirs;
	Files.FindFiles(Dirs, *(Root + TEXT("/*")), false, true);
	EXPECT_EQ(Names(Dirs), (std::vector<std::string>{ "a" }));
	TArray<FString> Deep;
	// The recursive search returns full paths, since bare names from different folders could not
	// be told apart.
	Files.FindFilesRecursive(Deep, *Root, TEXT("*.sav"), true, false);
	EXPECT_EQ(Names(Deep), (std::vector<std::string>{ std::string(*Root) + "/One.sav", std::string(*Root) + "/Two.sav", std::string(*Root) + "/a/b/Deep.sav" }));

	// The destination comes first, the source second. With replacing forbidden, an existing
	// destination makes the move fail and both files stay.
	EXPECT_FALSE(Files.Move(*(Root + TEXT("/Two.sav")), *(Root + TEXT("/One.sav")), false));
	// The folder "moved" does not exist yet, so the move has to create it.
	EXPECT_TRUE(Files.Move(*(Root + TEXT("/moved/One.sav")), *(Root + TEXT("/One.sav"))));
	EXPECT_EQ(Files.FileSize(*(Root + TEXT("/moved/One.sav"))), 5);
	EXPECT_EQ(Files.FileSize(*(Root + TEXT("/One.sav"))), -1);

	EXPECT_TRUE(Files.Delete(*(Root + TEXT("/Two.sav"))));
	// The second argument demands that the file exists. Without it, as in the next call, deleting
	// a missing file counts as success.
	EXPECT_FALSE(Files.Delete(*(Root + TEXT("/Two.sav")), true));
	EXPECT_TRUE(Files.Delete(*(Root + TEXT("/Two.sav"))));
	EXPECT_FALSE(Files.DeleteDirectory(*(Root + TEXT("/a")))) << "a folder with contents needs Tree";
	EXPECT_TRUE(Files.DeleteDirectory(*Root, true, true));
	EXPECT_FALSE(Files.DirectoryExists(*Root));
}
