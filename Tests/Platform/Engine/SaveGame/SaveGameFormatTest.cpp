/*
 * Checks the save-game byte format in memory: filled objects must survive saving and loading, and
 * damaged bytes must be refused as a whole. Genuine bytes come from MakeFilled and ToBytes, while
 * FSaveGameBytes writes bytes by hand, which allows a single defect to be placed exactly. The
 * layout they share is a four-byte tag, a version, the class path, a count of properties and then
 * each property with name, type, size and value. Structs inside a value repeat the part from the
 * count onwards. A refused load returns null, never a partly filled object.
 */
#include "SaveGameBytes.h"
#include "SaveGameTestTypes.h"
#include "SaveTestSupport.h"
#include "Kismet/GameplayStatics.h"
#include <gtest/gtest.h>
#include <random>

namespace
{
	// Gives the properties values that a load could not produce by leaving defaults in place, so a
	// skipped property shows up in the comparison.
	USaveGameTestRecord* MakeFilled()
	{
		USaveGameTestRecord* Record = Cast<USaveGameTestRecord>(UGameplayStatics::CreateSaveGameObject(USaveGameTestRecord::StaticClass()));
		Record->Count = 12;
		// The literal is split after \x9F because a hex escape takes in every hex digit that
		// follows, and the "e" would become part of it.
		Record->Text = TEXT("Gr\xC3\xBC\xC3\x9F" "e, \"quoted\" (1,2)");
		// The quarter second needs double precision; a float of this size has steps of 128.
		Record->Clock = 1767322800.25;
		Record->Numbers = {3, 9};
		// Set to a value other than its default of 5, so that the test can tell a skipped property
		// from a saved one.
		Record->Scratch = 99;
		FSaveGameTestElement& Wall = Record->Elements.AddDefaulted_GetRef();
		Wall.Id = 5;
		Wall.Key = FName(TEXT("Wall_Stone"));
		Wall.Asset = FSoftObjectPath(TEXT("/Game/Pieces/DA_Wall.DA_Wall"));
		Wall.Transform = FTransform(FRotator(10.f, 20.f, 30.f).Quaternion(), FVector(900000.1f, -2.5f, 3.f), FVector(1.f, 2.f, 3.f));
		Wall.Health = 248.5f;
		Wall.Stilts = {1.f, 2.5f, 0.f, 510.f};
		Wall.bFlag = true;
		Wall.State.Add(FName(TEXT("Code")), TEXT("salt:hash"));
		// An entry with an empty value must still come back as an entry.
		Wall.State.Add(FName(TEXT("Open")), TEXT(""));
		Wall.Inner.Access = ESaveGameTestAccess::Everyone;
		Wall.Inner.Number = -3;
		// A second element left at its defaults, so the array also holds one with an empty map.
		Record->Elements.AddDefaulted();
		return Record;
	}

	// Compares without tolerance, since saving must keep the exact values and not a rounded form.
	void ExpectSameTransform(const FTransform& A, const FTransform& B)
	{
		EXPECT_EQ(A.GetRotation().X, B.GetRotation().X);
		EXPECT_EQ(A.GetRotation().Y, B.GetRotation().Y);
		EXPECT_EQ(A.GetRotation().Z, B.GetRotation().Z);
		EXPECT_EQ(A.GetRotation().W, B.GetRotation().W);
		EXPECT_EQ(A.GetTranslation(), B.GetTranslation());
		EXPECT_EQ(A.GetScale3D(), B.GetScale3D());
	}

	void ExpectSameElements(const TArray<FSaveGameTestElement>& A, const TArray<FSaveGameTestElement>& B)
	{
		// Ends this helper before B is indexed out of range; the calling test continues with the
		// failure recorded.
		ASSERT_EQ(A.Num(), B.Num());
		for (int32 Index = 0; Index < A.Num(); ++Index)
		{
			EXPECT_EQ(A[Index].Id, B[Index].Id);
			EXPECT_EQ(A[Index].Key, B[Index].Key);
			EXPECT_EQ(A[Index].Asset.ToString(), B[Index].Asset.ToString());
			ExpectSameTransform(A[Index].Transform, B[Index].Transform);
			EXPECT_EQ(A[Index].Health, B[Index].Health);
			EXPECT_EQ(A[Index].Stilts, B[Index].Stilts);
			EXPECT_EQ(A[Index].bFlag, B[Index].bFlag);
			// Equal counts, together with each key of A being found in B, prove the maps equal
			// without relying on their order.
			EXPECT_EQ(A[Index].State.Num(), B[Index].State.Num());
			for (const TPair<FName, FString>& Pair : A[Index].State)
			{
				const FString* Value = B[Index].State.Find(Pair.Key);
				ASSERT_NE(Value, nullptr);
				EXPECT_EQ(*Value, Pair.Value);
			}
			EXPECT_EQ(A[Index].Inner.Access, B[Index].Inner.Access);
			EXPECT_EQ(A[Index].Inner.Number, B[Index].Inner.Number);
		}
	}

	TArray<uint8> ToBytes(USaveGame* Object)
	{
		TArray<uint8> Bytes;
		// An ASSERT cannot be used in a function that returns a value, so after a failure the
		// caller goes on with whatever bytes there are.
		EXPECT_TRUE(UGameplayStatics::SaveGameToMemory(Object, Bytes));
		return Bytes;
	}

	/** The record's bytes with another class path in the header. */
	TArray<uint8> WithClass(const TArray<uint8>& Bytes, const FString& ClassPath)
	{
		// The tag and the version take four bytes each, so the path's length is at offset 8 and
		// its text at 12. With a path of 30 bytes the properties start at 42, and everything from
		// there is copied unchanged.
		const int32 OldLength = *(const int32*)(Bytes.GetData() + 8);
		FSaveGameBytes Out;
		Out.Header(ClassPath);
		Out.Raw(Bytes.GetData() + 12 + OldLength, Bytes.Num() - 12 - OldLength);
		return Out.Bytes;
	}
}

TEST(SaveGameFormat, EveryPropertyKindRoundTripsExceptTransientOnes)
{
	USaveGameTestRecord* Saved = MakeFilled();
	USaveGameTestRecord* Loaded = Cast<USaveGameTestRecord>(UGameplayStatics::LoadGameFromMemory(ToBytes(Saved)));
	ASSERT_NE(Loaded, nullptr);
	EXPECT_EQ(Loaded->Count, 12);
	EXPECT_EQ(Loaded->Text, Saved->Text);
	EXPECT_EQ(Loaded->Clock, Saved->Clock);
	EXPECT_EQ(Loaded->Numbers.Num(), 2);
	// Asks for membership only, so the order of the numbers after loading is left open.
	EXPECT_TRUE(Loaded->Numbers.Contains(3) && Loaded->Numbers.Contains(9));
	ExpectSameElements(Saved->Elements, Loaded->Elements);
	EXPECT_EQ(Loaded->Scratch, 5) << "a transient property is not saved";
	EXPECT_NE(Loaded, Saved);
}

TEST(SaveGameFormat, TheFileStartsWithTagVersionAndClassPath)
{
	const TArray<uint8> Bytes = ToBytes(MakeFilled());
	FSaveGameBytes Expected;
	Expected.Header(FSaveGameBytes::RecordPath());
	// Must hold before the next line, which reads that many bytes from the start of the file.
	ASSERT_GT(Bytes.Num(), Expected.Bytes.Num());
	EXPECT_EQ(TArray<uint8>(Bytes.GetData(), Expected.Bytes.Num()), Expected.Bytes);
}

TEST(SaveGameFormat, RetypedAndUnknownPropertiesAreSkippedAndMissingOnesKeepDefaults)
{
	USaveGameTestRecord* Saved = MakeFilled();
	// The same properties are offered to a class that declares some of them differently, as when a
	// game changes between saving and loading.
	const TArray<uint8> Bytes = WithClass(ToBytes(Saved), USaveGameTestChanged::StaticClass()->GetPathName());
	USaveGameTestChanged* Loaded = Cast<USaveGameTestChanged>(UGameplayStatics::LoadGameFromMemory(Bytes));
	ASSERT_NE(Loaded, nullptr);
	EXPECT_EQ(Loaded->Count, TEXT("default")) << "an int in the file does not go into a string";
	EXPECT_EQ(Loaded->Clock, Saved->Clock);
	ExpectSameElements(Saved->Elements, Loaded->Elements);
	// The file has no such property, so the value set by the class remains.
	EXPECT_EQ(Loaded->Added, 42);

	// Hand-made: a property the class never had, then a known one.
	FSaveGameBytes Hand;
	// The number after the header is the count of properties that follow. The first is unknown, so
	// the reader must use its size of four bytes to step over it and reach Count.
	Hand.Header(FSaveGameBytes::RecordPath()).Int32(2);
	Hand.Tag(TEXT("Gone"), TEXT("ArrayProperty(IntProperty)"), FSaveGameBytes::Int32Value(0));
	Hand.Tag(TEXT("Count"), TEXT("IntProperty"), FSaveGameBytes::Int32Value(77));
	USaveGameTestRecord* FromHand = Cast<USaveGameTestRecord>(UGameplayStatics::LoadGameFromMemory(Hand.Bytes));
	ASSERT_NE(FromHand, nullptr);
	EXPECT_EQ(FromHand->Count, 77);
	EXPECT_EQ(FromHand->Text, TEXT(""));
	EXPECT_EQ(FromHand->Elements.Num(), 0);
}

TEST(SaveGameFormat, DamagedOrForeignFilesAreRefusedWhole)
{
	const FString Record = FSaveGameBytes::RecordPath();
	const FString ElementsType = TEXT("ArrayProperty(StructProperty(SaveGameTestElement))");
	auto Build = [](TFunction<void(FSaveGameBytes&)> Body)
	{
		FSaveGameBytes Out;
		Body(Out);
		return Out.Bytes;
	};
	// Builds the value of an array with one element: the element count 1, the number of the
	// element's fields, then the fields. TagCount must match what Tags writes, or the bytes are
	// damaged in a second way.
	auto OneElement = [](TFunction<void(FSaveGameBytes&)> Tags, int32 TagCount)
	{
		FSaveGameBytes Value;
		Value.Int32(1).Int32(TagCount);
		Tags(Value);
		return Value.Bytes;
	};
	struct FCase
	{
		const char* Name;
		TArray<uint8> Bytes;
	};
	// A genuine file with one byte more: the loader must account for every byte, not just stop
	// after the last property.
	TArray<uint8> WithTrailing = ToBytes(MakeFilled());
	WithTrailing.Add(0);
	// Sizes are checked from both sides. Five bytes for an int leave one unread, and a declared
	// size of 3 for four bytes makes the int cross its limit although the file goes on. The length
	// 0x80000000 is negative when read as signed and 2^31 when read as unsigned, and neither may
	// pass. Counts such as 1000000 must fail against the few bytes that remain.
	const TArray<FCase> Cases = {
		{"empty", {}},
		{"wrong tag", Build([&](FSaveGameBytes& B) { B.Header(Record, 1, "GVAZ").Int32(0); })},
		{"newer version", Build([&](FSaveGameBytes& B) { B.Header(Record, 2).Int32(0); })},
		{"version 0", Build([&](FSaveGameBytes& B) { B.Header(Record, 0).Int32(0); })},
		{"unknown class", Build([&](FSaveGameBytes& B) { B.Header(TEXT("/Script/Nowhere.Nothing")).Int32(0); })},
		{"abstract class", Build([&](FSaveGameBytes& B) { B.Header(USaveGameTestAbstract::StaticClass()->GetPathName()).Int32(0); })},
		{"the save-game base", Build([&](FSaveGameBytes& B) { B.Header(USaveGame::StaticClass()->GetPathName()).Int32(0); })},
		{"not a save game", Build([&](FSaveGameBytes& B) { B.Header(USaveGameTestNotASave::StaticClass()->GetPathName()).Int32(0); })},
		{"an object, not a class", Build([&](FSaveGameBytes& B) { B.Header(USaveGameTestRecord::StaticClass()->GetDefaultObject()->GetPathName()).Int32(0); })},
		{"class path of 2^31 bytes", Build([&](FSaveGameBytes& B) { B.Raw("GVAS", 4).Int32(1).Uint32(0x80000000u); })},
		{"more tags than bytes", Build([&](FSaveGameBytes& B) { B.Header(Record).Int32(1000000); })},
		{"tag size past the end", Build([&](FSaveGameBytes& B) { B.Header(Record).Int32(1).String(TEXT("Count")).String(TEXT("IntProperty")).Int32(1 << 30).Int32(1); })},
		{"negative tag size", Build([&](FSaveGameBytes& B) { B.Header(Record).Int32(1).String(TEXT("Count")).String(TEXT("IntProperty")).Int32(-4).Int32(1); })},
		{"value shorter than its tag", Build([&](FSaveGameBytes& B) { B.Header(Record).Int32(1).Tag(TEXT("Count"), TEXT("IntProperty"), {1, 0, 0, 0, 0}); })},
		{"value longer than its tag", Build([&](FSaveGameBytes& B) { B.Header(Record).Int32(1).Tag(TEXT("Count"), TEXT("IntProperty"), FSaveGameBytes::Int32Value(1), -1).Int32(0); })},
		{"string length 2^31", Build([&](FSaveGameBytes& B) { FSaveGameBytes V; V.Uint32(0x80000000u); B.Header(Record).Int32(1).Tag(TEXT("Text"), TEXT("StrProperty"), V.Bytes); })},
		{"string past its tag", Build([&](FSaveGameBytes& B) { FSaveGameBytes V; V.Int32(100).Raw("abc", 3); B.Header(Record).Int32(1).Tag(TEXT("Text"), TEXT("StrProperty"), V.Bytes); })},
		{"element count past the tag", Build([&](FSaveGameBytes& B) { B.Header(Record).Int32(1).Tag(TEXT("Elements"), ElementsType, FSaveGameBytes::Int32Value(100000)); })},
		{"bool byte 2", Build([&](FSaveGameBytes& B) { B.Header(Record).Int32(1).Tag(TEXT("Elements"), ElementsType, OneElement([](FSaveGameBytes& V) { V.Tag(TEXT("bFlag"), TEXT("BoolProperty"), {2}); }, 1)); })},
		{"enum value outside the enumeration", Build([&](FSaveGameBytes& B) {
			// The inner struct is a value with its own field count, so the bad byte sits three
			// levels deep: Elements, Inner, Access. A failure there must still refuse the whole
			// file.
			FSaveGameBytes Inner;
			Inner.Int32(1).Tag(TEXT("Access"), TEXT("EnumProperty(ByteProperty)"), {9});
			B.Header(Record).Int32(1).Tag(TEXT("Elements"), ElementsType, OneElement([&](FSaveGameBytes& V) { V.Tag(TEXT("Inner"), TEXT("StructProperty(SaveGameTestInner)"), Inner.Bytes); }, 1));
		})},
		{"map count past the tag", Build([&](FSaveGameBytes& B) { B.Header(Record).Int32(1).Tag(TEXT("Elements"), ElementsType, OneElement([](FSaveGameBytes& V) { V.Tag(TEXT("State"), TEXT("MapProperty(NameProperty,StrProperty)"), FSaveGameBytes::Int32Value(1 << 20)); }, 1)); })},
		{"bytes after the object", WithTrailing},
	};
	for (const FCase& Case : Cases)
	{
		EXPECT_EQ(UGameplayStatics::LoadGameFromMemory(Case.Bytes), nullptr) << Case.Name;
	}

	// The same bytes with sound values load, so each case above fails for its own damage.
	FSaveGameBytes Sound;
	// Differs from the "bool byte 2" case in that one byte alone.
	Sound.Header(Record).Int32(1).Tag(TEXT("Elements"), ElementsType, OneElement([](FSaveGameBytes& V) { V.Tag(TEXT("bFlag"), TEXT("BoolProperty"), {1}); }, 1));
	USaveGameTestRecord* Loaded = Cast<USaveGameTestRecord>(UGameplayStatics::LoadGameFromMemory(Sound.Bytes));
	ASSERT_NE(Loaded, nullptr);
	ASSERT_EQ(Loaded->Elements.Num(), 1);
	EXPECT_TRUE(Loaded->Elements[0].bFlag);
	EXPECT_EQ(Loaded->Elements[0].Inner.Number, 7) << "a missing field of an element keeps its default";
}

TEST(SaveGameFormat, MutatedAndCutFilesLoadWholeOrNotAtAll)
{
	// Kept small because the loop below loads the file once for each of its bytes.
	USaveGameTestRecord* Small = Cast<USaveGameTestRecord>(UGameplayStatics::CreateSaveGameObject(USaveGameTestRecord::StaticClass()));
	Small->Count = 3;
	Small->Text = TEXT("ab");
	FSaveGameTestElement& Element = Small->Elements.AddDefaulted_GetRef();
	Element.Id = 2;
	Element.Stilts = {1.f, 2.f};
	Element.State.Add(FName(TEXT("Open")), TEXT("1"));
	const TArray<uint8> Valid = ToBytes(Small);

	// Tries each shorter length from the empty file on. The full length is left out because it is
	// valid.
	for (int32 Length = 0; Length < Valid.Num(); ++Length)
	{
		EXPECT_EQ(UGameplayStatics::LoadGameFromMemory(TArray<uint8>(Valid.GetData(), Length)), nullptr) << "cut at " << Length;
	}

	// The fixed seed makes this generator give the same numbers on each run, so a reported round
	// can be repeated.
	std::mt19937 Random(20261219u);
	int32 Loaded = 0;
	for (int32 Round = 0; Round < 4000; ++Round)
	{
		// Starts from the valid bytes each time, so damage does not build up over the rounds.
		TArray<uint8> Bytes = Valid;
		TavrinSaveTestSupport::MutateBytes(Bytes, Random, 3);
		USaveGame* Object = UGameplayStatics::LoadGameFromMemory(Bytes);
		// A refusal is a proper outcome for damaged bytes; only what loads is examined further.
		if (!Object)
		{
			continue;
		}
		++Loaded;
		// Whatever loaded is a whole object: it saves and loads again to the same bytes.
		const TArray<uint8> Again = ToBytes(Object);
		// The comparison is with the bytes saved again, not with the mutated ones: a property
		// whose name was changed is skipped on loading and is missing from the new file.
		USaveGame* Reloaded = UGameplayStatics::LoadGameFromMemory(Again);
		ASSERT_NE(Reloaded, nullptr) << "round " << Round;
		EXPECT_EQ(ToBytes(Reloaded), Again) << "round " << Round;
	}
	// Both limits keep the loop meaningful: with no file loaded the round trip was never tried,
	// and with all 4000 loaded no damage was ever refused.
	EXPECT_GT(Loaded, 0) << "some mutations (string bytes, numbers) leave a loadable file";
	EXPECT_LT(Loaded, 4000);
}
