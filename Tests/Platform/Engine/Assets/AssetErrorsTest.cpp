// What the loader does with paths and files that are wrong: none and one message, or a partial asset.
#include "AssetTestSupport.h"
#include "AssetTestTypes.h"
#include "Engine/StaticMesh.h"
#include "UObject/SoftObjectPtr.h"
#include "UObject/UObjectGlobals.h"
#include <algorithm>

namespace
{
	using FAssetErrorsTest = FAssetTest;

	struct FFailingLoad
	{
		const char* Case;
		const TCHAR* Path;
		/** Where the one message points: "<file>:<line>" or "<file>" (the file looked for). */
		const char* Where;
		const char* Why;
	};

	testing::AssertionResult IsOneMessage(const std::vector<std::string>& Lines, const char* Where, const char* Why)
	{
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
	const FFailingLoad Cases[] = {
		{"no such file", TEXT("/AssetTests/Nothing/Here.Here"), "Tests/Platform/Engine/Assets/Content/Nothing/Here.tasset", "no file"},
		{"no such mount", TEXT("/NotMounted/Thing.Thing"), "/NotMounted/Thing", "no content is mounted"},
		{"not an object path", TEXT("Just a name"), "Just a name", "not an object path"},
		{"wrong object name in the package", TEXT("/AssetTests/Order/Leaf.Other"), "Tests/Platform/Engine/Assets/Content/Order/Leaf.tasset", "holds 'Leaf', not 'Other'"},
		{"unbalanced parenthesis", TEXT("/AssetTests/Broken/Unbalanced.Unbalanced"), "Tests/Platform/Engine/Assets/Content/Broken/Unbalanced.tasset:3", "'('"},
		{"quote never closed", TEXT("/AssetTests/Broken/OpenQuote.OpenQuote"), "Tests/Platform/Engine/Assets/Content/Broken/OpenQuote.tasset:2", "quoted"},
		{"no class line", TEXT("/AssetTests/Broken/NoClass.NoClass"), "Tests/Platform/Engine/Assets/Content/Broken/NoClass.tasset:2", "Class="},
		{"line without '='", TEXT("/AssetTests/Broken/NoEquals.NoEquals"), "Tests/Platform/Engine/Assets/Content/Broken/NoEquals.tasset:3", "Key=Value"},
		{"unknown class", TEXT("/AssetTests/Broken/UnknownClass.UnknownClass"), "Tests/Platform/Engine/Assets/Content/Broken/UnknownClass.tasset:1", "no class"},
		{"abstract class", TEXT("/AssetTests/Broken/Abstract.Abstract"), "Tests/Platform/Engine/Assets/Content/Broken/Abstract.tasset:1", "abstract"},
		{"a reflection type as the class", TEXT("/AssetTests/Broken/TypeAsClass.TypeAsClass"), "Tests/Platform/Engine/Assets/Content/Broken/TypeAsClass.tasset:2", "not one an asset can be"},
	};
	for (const FFailingLoad& Case : Cases)
	{
		// Twice: a failed load leaves nothing behind that makes the second one quiet or different.
		for (int32 Attempt = 0; Attempt < 2; ++Attempt)
		{
			FStderrCapture Errors;
			EXPECT_EQ(StaticLoadObject(UObject::StaticClass(), nullptr, Case.Path), nullptr) << Case.Case;
			EXPECT_TRUE(IsOneMessage(Errors.Lines(), Case.Where, Case.Why)) << Case.Case << ", attempt " << Attempt;
		}
	}
	// A file that does not read leaves no half-made package or object behind.
	for (const TCHAR* Package : {TEXT("/AssetTests/Broken/Unbalanced"), TEXT("/AssetTests/Broken/UnknownClass"), TEXT("/AssetTests/Broken/TypeAsClass"), TEXT("/AssetTests/Nothing/Here")})
	{
		EXPECT_EQ(FindPackage(nullptr, Package), nullptr) << *FString(Package);
	}
}

TEST_F(FAssetErrorsTest, AnObjectOfTheWrongClassGivesNoneAndStaysLoaded)
{
	const TCHAR* Path = TEXT("/AssetTests/Order/Leaf.Leaf");
	struct FWrongClassLoad
	{
		const char* EntryPoint;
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
		EXPECT_TRUE(IsOneMessage(Errors.Lines(), "/AssetTests/Order/Leaf.Leaf", "is a AssetTestNode, not a")) << Case.EntryPoint;
	}
	UAssetTestNode* Leaf = LoadObject<UAssetTestNode>(nullptr, Path);
	ASSERT_NE(Leaf, nullptr);
	EXPECT_EQ(Leaf->PostLoadCount, 1);
}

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
	EXPECT_NE(Node->Children[0], nullptr);
	EXPECT_EQ(Node->Children[1], nullptr);
	EXPECT_EQ(Node->Children[2], nullptr);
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
	ASSERT_EQ(Lines.size(), Expected.size());
	for (const std::pair<std::string, std::string>& Entry : Expected)
	{
		const std::string& Where = Entry.first;
		const std::string& What = Entry.second;
		const bool bFound = std::any_of(Lines.begin(), Lines.end(), [&](const std::string& Line) { return Line.rfind(Where, 0) == 0 && Line.find(What) != std::string::npos; });
		EXPECT_TRUE(bFound) << Where << " " << What;
	}
}

TEST_F(FAssetErrorsTest, LinesTheClassCannotTakeAreSkippedWithOneMessageEach)
{
	const std::string File = "Tests/Platform/Engine/Assets/Content/Dangling/Problems.tasset";
	FStderrCapture Errors;
	UAssetTestNode* Node = LoadObject<UAssetTestNode>(nullptr, TEXT("/AssetTests/Dangling/Problems.Problems"));
	const std::vector<std::string> Lines = Errors.Lines();
	ASSERT_NE(Node, nullptr);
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
	EXPECT_EQ(StaticLoadObject(UObject::StaticClass(), nullptr, TEXT("/AssetTests/Nothing/Quiet.Quiet"), nullptr, LOAD_Quiet), nullptr);
	EXPECT_EQ(StaticLoadObject(UObject::StaticClass(), nullptr, TEXT("/AssetTests/Nothing/Quiet.Quiet"), nullptr, LOAD_NoWarn), nullptr);
	EXPECT_TRUE(Errors.Lines().empty());
}
