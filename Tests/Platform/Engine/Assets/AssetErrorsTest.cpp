// What the loader does with paths and files that are wrong: none and one message, or a partial asset.
#include "AssetTestSupport.h"
#include "AssetTestTypes.h"
#include "Engine/StaticMesh.h"
#include "HAL/FileManager.h"
#include "Misc/Paths.h"
#include "Sound/SoundWave.h"
#include "UObject/SoftObjectPtr.h"
#include "UObject/UObjectGlobals.h"
#include <algorithm>
#include <fstream>
#include <unistd.h>

namespace
{
	using FAssetErrorsTest = FAssetTest;

	// One row of the table below: a load that must give none, and how its message is recognised.
	// Where has to start the message, with a colon added, while Why may stand anywhere in it.
	struct FFailingLoad
	{
		const char* Case;
		const TCHAR* Path;
		/** Where the one message points: "<file>:<line>" or "<file>" (the file looked for). */
		const char* Where;
		const char* Why;
		/** A file that does not read is read again, and says why again; a path that names nothing is said once. */
		bool bSaidAgain;
	};

	// Gives an AssertionResult rather than a bool so that a failed check prints the captured lines
	// themselves. No message at all fails just as two do.
	testing::AssertionResult IsOneMessage(const std::vector<std::string>& Lines, const char* Where, const char* Why)
	{
		// Checked first, since front() below needs a line to be there.
		if (Lines.size() != 1)
		{
			testing::AssertionResult Result = testing::AssertionFailure() << Lines.size() << " messages:";
			for (const std::string& Line : Lines)
			{
				Result << "\n  " << Line;
			}
			return Result;
		}
		const std::string& Line = Lines.front();
		if (Line.rfind(std::string(Where) + ":", 0) != 0 || Line.find(Why) == std::string::npos)
		{
			return testing::AssertionFailure() << "'" << Line << "' is not '" << Where << ": ..." << Why << "...'";
		}
		return testing::AssertionSuccess();
	}
}

TEST_F(FAssetErrorsTest, PathsAndFilesThatDoNotLoadGiveNoneWithOneMessage)
{
	// Where follows what the loader got as far as: the bare text or package path when no file
	// could be worked out, the file when it is missing or holds another name, and the file with a
	// line once its text is being read.
	const FFailingLoad Cases[] = {
		{"no such file", TEXT("/AssetTests/Nothing/Here.Here"), "Tests/Platform/Engine/Assets/Content/Nothing/Here.tasset", "no file", false},
		{"no such mount", TEXT("/NotMounted/Thing.Thing"), "/NotMounted/Thing", "no content is mounted", false},
		{"not an object path", TEXT("Just a name"), "Just a name", "not an object path", false},
		{"wrong object name in the package", TEXT("/AssetTests/Order/Leaf.Other"), "Tests/Platform/Engine/Assets/Content/Order/Leaf.tasset", "holds 'Leaf', not 'Other'", false},
		{"unbalanced parenthesis", TEXT("/AssetTests/Broken/Unbalanced.Unbalanced"), "Tests/Platform/Engine/Assets/Content/Broken/Unbalanced.tasset:3", "'('", true},
		{"quote never closed", TEXT("/AssetTests/Broken/OpenQuote.OpenQuote"), "Tests/Platform/Engine/Assets/Content/Broken/OpenQuote.tasset:2", "quoted", true},
		{"no class line", TEXT("/AssetTests/Broken/NoClass.NoClass"), "Tests/Platform/Engine/Assets/Content/Broken/NoClass.tasset:2", "Class=", true},
		{"line without '='", TEXT("/AssetTests/Broken/NoEquals.NoEquals"), "Tests/Platform/Engine/Assets/Content/Broken/NoEquals.tasset:3", "Key=Value", true},
		{"unknown class", TEXT("/AssetTests/Broken/UnknownClass.UnknownClass"), "Tests/Platform/Engine/Assets/Content/Broken/UnknownClass.tasset:1", "no class", true},
		{"abstract class", TEXT("/AssetTests/Broken/Abstract.Abstract"), "Tests/Platform/Engine/Assets/Content/Broken/Abstract.tasset:1", "abstract", true},
		{"a reflection type as the class", TEXT("/AssetTests/Broken/TypeAsClass.TypeAsClass"), "Tests/Platform/Engine/Assets/Content/Broken/TypeAsClass.tasset:2", "not one an asset can be", true},
	};
	for (const FFailingLoad& Case : Cases)
	{
		// Three times: a failed load leaves nothing behind that makes a later one succeed, and asking
		// again for a path that names nothing (a sound for every piece of a collapse) is not said again.
		for (int32 Attempt = 0; Attempt < 3; ++Attempt)
		{
			// A new capture for each attempt, so that messages are counted per attempt and not
			// summed over the three.
			FStderrCapture Errors;
			// Asking for UObject accepts an object of whatever class, so none here cannot come
			// from a class mismatch.
			EXPECT_EQ(StaticLoadObject(UObject::StaticClass(), nullptr, Case.Path), nullptr) << Case.Case;
			// A row with bSaidAgain expects three messages in all, one per attempt; a row without
			// it expects one on attempt 0 and silence on attempts 1 and 2.
			if (Attempt == 0 || Case.bSaidAgain)
			{
				EXPECT_TRUE(IsOneMessage(Errors.Lines(), Case.Where, Case.Why)) << Case.Case << ", attempt " << Attempt;
			}
			else
			{
				EXPECT_TRUE(Errors.Lines().empty()) << Case.Case << ", attempt " << Attempt;
			}
		}
	}
	// A file that does not read leaves no half-made package or object behind.
	for (const TCHAR* Package : {TEXT("/AssetTests/Broken/Unbalanced"), TEXT("/AssetTests/Broken/UnknownClass"), TEXT("/AssetTests/Broken/TypeAsClass"), TEXT("/AssetTests/Nothing/Here")})
	{
		// FindPackage looks among the packages in memory and loads nothing, so the check does not
		// itself bring back what it looks for.
		EXPECT_EQ(FindPackage(nullptr, Package), nullptr) << *FString(Package);
	}
}

// Four ways of loading ask for the same node as something it is not. Each call reports it anew,
// unlike a path that names nothing, and the refused object can still be had afterwards under its
// right class.
TEST_F(FAssetErrorsTest, AnObjectOfTheWrongClassGivesNoneAndStaysLoaded)
{
	const TCHAR* Path = TEXT("/AssetTests/Order/Leaf.Leaf");
	struct FWrongClassLoad
	{
		const char* EntryPoint;
		// Held as a function so that the load runs in the loop, with the capture in place, and not
		// while the table is being built.
		TFunction<UObject*()> Load;
	};
	const FWrongClassLoad Cases[] = {
		// The first one also loads the asset: the class is checked after loading, not instead.
		{"LoadObject", [Path]() -> UObject* { return LoadObject<UStaticMesh>(nullptr, Path); }},
		{"StaticLoadObject", [Path]() { return StaticLoadObject(UStaticMesh::StaticClass(), nullptr, Path); }},
		{"TSoftObjectPtr::LoadSynchronous", [Path]() -> UObject* { return TSoftObjectPtr<UStaticMesh>(FSoftObjectPath(Path)).LoadSynchronous(); }},
		{"LoadClass", [Path]() -> UObject* { return LoadClass<UObject>(nullptr, Path); }},
	};
	for (const FWrongClassLoad& Case : Cases)
	{
		FStderrCapture Errors;
		EXPECT_EQ(Case.Load(), nullptr) << Case.EntryPoint;
		// The expected text stops before the wanted class, because three of the calls ask for a
		// static mesh and LoadClass asks for a class.
		EXPECT_TRUE(IsOneMessage(Errors.Lines(), "/AssetTests/Order/Leaf.Leaf", "is a AssetTestNode, not a")) << Case.EntryPoint;
	}
	UAssetTestNode* Leaf = LoadObject<UAssetTestNode>(nullptr, Path);
	ASSERT_NE(Leaf, nullptr);
	// After four refused loads and one accepted, PostLoad has run a single time on this object.
	EXPECT_EQ(Leaf->PostLoadCount, 1);
}

// Four references in the asset lead nowhere: Next, two of the three Children and the slot's
// Target. Each gives one message, and the broken file that one of them names adds its own, which
// makes the five expected below.
TEST_F(FAssetErrorsTest, ReferencesThatDoNotResolveReadAsNoneAndTheAssetLoads)
{
	const char* File = "Tests/Platform/Engine/Assets/Content/Dangling/Dangling.tasset";
	FStderrCapture Errors;
	UAssetTestNode* Node = LoadObject<UAssetTestNode>(nullptr, TEXT("/AssetTests/Dangling/Dangling.Dangling"));
	const std::vector<std::string> Lines = Errors.Lines();
	ASSERT_NE(Node, nullptr);
	EXPECT_EQ(Node->Value, 20);
	EXPECT_EQ(Node->Next, nullptr);
	// Only the elements that do not resolve are none; the broken file's own fault is reported too.
	ASSERT_EQ(Node->Children.Num(), 3);
	// An element that does not resolve keeps its place as none, so the array stays three long and
	// the indexes of the others do not shift.
	EXPECT_NE(Node->Children[0], nullptr);
	EXPECT_EQ(Node->Children[1], nullptr);
	EXPECT_EQ(Node->Children[2], nullptr);
	// The struct is not dropped for one bad member: its Label is read although its Target is none.
	EXPECT_EQ(Node->Slot.Label, FName(TEXT("Kept")));
	EXPECT_EQ(Node->Slot.Target, nullptr);
	EXPECT_EQ(Node->PostLoadCount, 1);

	const std::vector<std::pair<std::string, std::string>> Expected = {
		{std::string(File) + ":3:", "/AssetTests/Missing/Nowhere.Nowhere"},
		{"Tests/Platform/Engine/Assets/Content/Broken/Unbalanced.tasset:3:", "'('"},
		{std::string(File) + ":4:", "/AssetTests/Missing/Gone.Gone"},
		{std::string(File) + ":4:", "/AssetTests/Broken/Unbalanced.Unbalanced"},
		{std::string(File) + ":5:", "/Elsewhere/Unmounted.Unmounted"},
	};
	// The search below would not notice a message too many; comparing the counts does.
	ASSERT_EQ(Lines.size(), Expected.size());
	for (const std::pair<std::string, std::string>& Entry : Expected)
	{
		const std::string& Where = Entry.first;
		const std::string& What = Entry.second;
		// The messages are looked for in whatever order they came, since one of them is about
		// another file, read on behalf of this one.
		const bool bFound = std::any_of(Lines.begin(), Lines.end(), [&](const std::string& Line) { return Line.rfind(Where, 0) == 0 && Line.find(What) != std::string::npos; });
		EXPECT_TRUE(bFound) << Where << " " << What;
	}
}

// Here the messages are compared index by index, so they must also come in the order of the file's
// lines.
TEST_F(FAssetErrorsTest, LinesTheClassCannotTakeAreSkippedWithOneMessageEach)
{
	const std::string File = "Tests/Platform/Engine/Assets/Content/Dangling/Problems.tasset";
	FStderrCapture Errors;
	UAssetTestNode* Node = LoadObject<UAssetTestNode>(nullptr, TEXT("/AssetTests/Dangling/Problems.Problems"));
	const std::vector<std::string> Lines = Errors.Lines();
	ASSERT_NE(Node, nullptr);
	// 30 has to come from the file: a node whose Value is refused reads 7, as the last row of the
	// table further down shows.
	EXPECT_EQ(Node->Value, 30) << "'+Value=' on a number changes nothing";
	EXPECT_EQ(Node->Label, FString(TEXT("still read")));
	EXPECT_EQ(Node->Mesh, nullptr) << "a node is not a mesh";
	EXPECT_EQ(Node->Next, nullptr);

	const std::vector<std::pair<std::string, std::string>> Expected = {
		{File + ":3:", "no property 'NoSuchProperty'"},
		{File + ":5:", "'Mesh'"},
		{File + ":6:", "arrays only"},
		{File + ":7:", "'Next'"},
	};
	// Fatal on a mismatch, because the loop indexes Lines by the size of Expected.
	ASSERT_EQ(Lines.size(), Expected.size());
	for (size_t Index = 0; Index < Expected.size(); ++Index)
	{
		EXPECT_EQ(Lines[Index].rfind(Expected[Index].first, 0), 0u) << Lines[Index];
		EXPECT_NE(Lines[Index].find(Expected[Index].second), std::string::npos) << Lines[Index];
	}
}

TEST_F(FAssetErrorsTest, NoneAndEmptyPathsLoadNothingQuietly)
{
	for (const TCHAR* Path : {TEXT(""), TEXT("None"), TEXT("none")})
	{
		FStderrCapture Errors;
		EXPECT_EQ(StaticLoadObject(UObject::StaticClass(), nullptr, Path), nullptr);
		EXPECT_TRUE(Errors.Lines().empty()) << *FString(Path);
	}
	FStderrCapture Errors;
	// An unflagged load of a missing file under this mount says "no file", as the first test
	// shows. With either flag the result is still none, but nothing may be said.
	EXPECT_EQ(StaticLoadObject(UObject::StaticClass(), nullptr, TEXT("/AssetTests/Nothing/Quiet.Quiet"), nullptr, LOAD_Quiet), nullptr);
	EXPECT_EQ(StaticLoadObject(UObject::StaticClass(), nullptr, TEXT("/AssetTests/Nothing/Quiet.Quiet"), nullptr, LOAD_NoWarn), nullptr);
	EXPECT_TRUE(Errors.Lines().empty());
}

namespace
{
	/** Asset files written by a test, under "/BadAssetTests/", each loaded once. */
	class FScratchContent
	{
	public:
		// The process id in the folder's name keeps test processes that run at the same time out
		// of each other's files. The folder is made before it is mounted.
		FScratchContent()
			: Folder(FPaths::Combine(FPaths::ConvertRelativePathToFull(FString(testing::TempDir().c_str())), *FString::Printf(TEXT("TavrinBadAssets-%d/"), static_cast<int32>(getpid()))))
		{
			IFileManager::Get().MakeDirectory(*Folder, true);
			FPackageName::RegisterMountPoint(TEXT("/BadAssetTests/"), Folder);
		}

		// Runs also when a fatal assertion leaves the test early. The mount goes first, so that it
		// never points at a deleted folder; the delete takes the contents along and accepts a
		// folder that is already gone.
		~FScratchContent()
		{
			FPackageName::UnRegisterMountPoint(TEXT("/BadAssetTests/"), Folder);
			IFileManager::Get().DeleteDirectory(*Folder, false, true);
		}

		/** Writes the lines (which may hold any byte) as <Name>.tasset; its file name as messages give it. */
		FString Write(const FString& Name, const std::vector<std::string>& Lines) const
		{
			const FString File = Folder + Name + TEXT(".tasset");
			// Binary mode writes the bytes as they are, and streaming a std::string writes its
			// whole length, NUL bytes included. The stream closes on return, so the file is
			// complete before the caller loads it.
			std::ofstream Stream(std::string(*File), std::ios::binary);
			for (const std::string& Line : Lines)
			{
				Stream << Line << '\n';
			}
			return File;
		}

	private:
		// An absolute path that ends in a slash: Write appends the file name to it directly, and
		// unmounting needs the same text as mounting did.
		FString Folder;
	};

	// Leaf is a node and fits the node references in the rows below; Wall is a static mesh and is
	// refused by them.
	const std::string NodeClass = "Class=/Script/TavrinAssetTestTypes.AssetTestNode";
	const std::string Leaf = "/AssetTests/Order/Leaf.Leaf";
	const std::string Wall = "/AssetTests/Engine/SM_Wall.SM_Wall";
}

// A line the asset cannot take is refused where it stands, with one message naming its line, and
// every other line of the file still reads.
TEST_F(FAssetErrorsTest, BadLinesAreRefusedWhereTheyStandAndTheRestReads)
{
	using namespace std::string_literals;
	struct FCase
	{
		const char* Case;
		std::vector<std::string> Lines;
		TFunction<void(UObject*)> Check;
		/** The messages in order: the line each names and a text it holds. */
		std::vector<std::pair<int32, std::string>> Said;
	};
	// The first two rows overflow at different points: 1e39 fits a double but not a float, which
	// ends near 3.4e38, and -1e400 is beyond a double too, which ends near 1.8e308. Both are
	// refused and leave the duration at 0.
	const FCase Cases[] = {
		{ "a number beyond a float", { "Class=/Script/Engine.SoundWave", "Duration=1e39" },
			[](UObject* Object) { EXPECT_EQ(CastChecked<USoundWave>(Object)->GetDuration(), 0.0f); },
			{ { 2, "'1e39' is not a valid float for Duration" } } },
		{ "a number beyond a double", { "Class=/Script/Engine.SoundWave", "Duration=-1e400" },
			[](UObject* Object) { EXPECT_EQ(CastChecked<USoundWave>(Object)->GetDuration(), 0.0f); },
			{ { 2, "'-1e400' is not a valid float for Duration" } } },
		{ "a field that is not a number in one '+' line",
			{ "Class=/Script/Engine.StaticMesh", "+CollisionBoxes=(X=20,Y=300,Z=300)", "+CollisionBoxes=(Rotation=(Pitch=nan),X=1,Y=1,Z=1)", "+CollisionBoxes=(X=5,Y=5,Z=5)" },
			[](UObject* Object)
			{
				const TArray<FKBoxElem>& Boxes = CastChecked<UStaticMesh>(Object)->CollisionBoxes;
				// Three '+' lines, two boxes: a number that does not read drops its whole element,
				// with no box of default values left in its place.
				ASSERT_EQ(Boxes.Num(), 2);
				EXPECT_EQ(Boxes[0].X, 20.0f);
				EXPECT_EQ(Boxes[1].X, 5.0f);
			},
			{ { 3, "'nan' is not a valid float for Pitch); the line is skipped" } } },
		{ "an object of another class in one '+' line", { NodeClass, "+Children=" + Leaf, "+Children=" + Wall, "+Children=" + Leaf },
			[](UObject* Object)
			{
				const TArray<UAssetTestNode*>& Children = CastChecked<UAssetTestNode>(Object)->Children;
				// Unlike the box above, a reference to the wrong class still adds its element, as
				// none, so three lines give three children. Both Leaf lines give the same object.
				ASSERT_EQ(Children.Num(), 3);
				EXPECT_NE(Children[0], nullptr);
				EXPECT_EQ(Children[1], nullptr);
				EXPECT_EQ(Children[2], Children[0]);
			},
			{ { 3, "'Children' refers to '" + Wall + "' (a StaticMesh, not a AssetTestNode); it reads as None" } } },
		{ "objects of another class inside a list, a struct and a map",
			{ NodeClass, "Children=(" + Wall + "," + Leaf + ")", "Slot=(Label=Kept,Target=" + Wall + ")", "Named=((A," + Wall + "),(B," + Leaf + "))" },
			[](UObject* Object)
			{
				const UAssetTestNode* Node = CastChecked<UAssetTestNode>(Object);
				ASSERT_EQ(Node->Children.Num(), 2);
				EXPECT_EQ(Node->Children[0], nullptr);
				EXPECT_NE(Node->Children[1], nullptr);
				EXPECT_EQ(Node->Slot.Label, FName(TEXT("Kept")));
				EXPECT_EQ(Node->Slot.Target, nullptr);
				// The count comes first because FindRef gives null for a missing key as well; with
				// two entries present, the null for A is its value.
				ASSERT_EQ(Node->Named.Num(), 2);
				EXPECT_EQ(Node->Named.FindRef(FName(TEXT("A"))), nullptr);
				EXPECT_EQ(Node->Named.FindRef(FName(TEXT("B"))), Node->Children[1]);
			},
			{ { 2, "(a StaticMesh, not a AssetTestNode)" }, { 3, "(a StaticMesh, not a AssetTestNode)" }, { 4, "(a StaticMesh, not a AssetTestNode)" } } },
		{ "a NUL byte", { NodeClass, "Value=5", "Label=\"cut\0short\""s, "+Children=" + Leaf },
			[](UObject* Object)
			{
				// The s suffix on the Label line keeps the text after the NUL; a plain literal
				// would become a string that ends at the NUL, and the row would test nothing.
				const UAssetTestNode* Node = CastChecked<UAssetTestNode>(Object);
				EXPECT_EQ(Node->Value, 5);
				// The line is skipped whole: the label keeps its default and does not become
				// "cut".
				EXPECT_EQ(Node->Label, FString(TEXT("default")));
				EXPECT_EQ(Node->Children.Num(), 1) << "the lines after it are read";
			},
			{ { 3, "the line holds a NUL byte and is skipped" } } },
		{ "messages in line order, whichever step finds them", { NodeClass, "Value=many", "Next=" + Wall, "NoSuchProperty=1" },
			[](UObject* Object) { EXPECT_EQ(CastChecked<UAssetTestNode>(Object)->Value, 7); },
			{ { 2, "'many'" }, { 3, "not a AssetTestNode" }, { 4, "no property 'NoSuchProperty'" } } },
	};
	// Lives until the test ends, as the mount and the files must be there for each row's load.
	FScratchContent Content;
	int32 Row = 0;
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Case);
		// Each row gets a name of its own, Case0, Case1 and so on, so that no load is answered by
		// the package of an earlier row.
		const FString Name = FString::Printf(TEXT("Case%d"), Row++);
		const std::string File = *Content.Write(Name, Case.Lines);
		FStderrCapture Errors;
		// The path names just the package, without the ".Name" part, and the load must still find
		// the object in it.
		UObject* Object = StaticLoadObject(UObject::StaticClass(), nullptr, *(FString(TEXT("/BadAssetTests/")) + Name));
		const std::vector<std::string> Lines = Errors.Lines();
		ASSERT_NE(Object, nullptr);
		// A fatal assertion inside Check returns from that lambda alone, so the messages are still
		// compared afterwards.
		Case.Check(Object);
		// front() on an empty vector is undefined, hence the empty string when nothing was said.
		ASSERT_EQ(Lines.size(), Case.Said.size()) << (Lines.empty() ? std::string() : Lines.front());
		for (size_t Index = 0; Index < Lines.size(); ++Index)
		{
			const std::string Where = File + ":" + std::to_string(Case.Said[Index].first) + ": ";
			EXPECT_EQ(Lines[Index].rfind(Where, 0), 0u) << Lines[Index];
			EXPECT_NE(Lines[Index].find(Case.Said[Index].second), std::string::npos) << Lines[Index];
		}
	}
}
