// Piece sets: the reflected catalogue, the walks over included sets (cycles, duplicates, null
// entries), the look-ups by id and category, the wheel's categories, and the presentation look-ups
// that fall back to the project settings.
#include "CoreMinimal.h"
#include "UObject/Class.h"
#include "UObject/PropertyFactory.h"
#include "UObject/Package.h"
#include "UObject/UObjectGlobals.h"
#include "Data/TavrinPieceSet.h"
#include "Data/TavrinSettings.h"
#include "Sound/SoundWave.h"
#include "TavrinPropertyText.h"

#include <gtest/gtest.h>

namespace
{
	// Sets just the two fields that the set look-ups match on. The object itself stays unnamed, so
	// several pieces can share an id.
	UTavrinPieceDefinition* MakePiece(const TCHAR* PieceId, const TCHAR* Category)
	{
		UTavrinPieceDefinition* Piece = NewObject<UTavrinPieceDefinition>();
		Piece->PieceId = FName(PieceId);
		Piece->Category = FName(Category);
		return Piece;
	}

	// Null entries are stored as given, so tests can pass them on purpose. Sets that include each
	// other cannot be built in one call; one side's Includes must be assigned afterwards.
	UTavrinPieceSet* MakeSet(TArray<UTavrinPieceDefinition*> Pieces, TArray<UTavrinPieceSet*> Includes = {})
	{
		UTavrinPieceSet* Set = NewObject<UTavrinPieceSet>();
		Set->Pieces = MoveTemp(Pieces);
		Set->Includes = MoveTemp(Includes);
		return Set;
	}

	FTavrinCategory MakeCategory(const TCHAR* Id, const TCHAR* DisplayName, UTexture2D* Icon = nullptr)
	{
		FTavrinCategory Category;
		Category.Id = FName(Id);
		Category.DisplayName = FText::FromString(DisplayName);
		Category.Icon = Icon;
		return Category;
	}

	// Turns a walk's result into comparable text in the same order. It dereferences every entry,
	// so it depends on the walk having dropped null pieces.
	TArray<FString> Ids(const TArray<UTavrinPieceDefinition*>& Pieces)
	{
		TArray<FString> Result;
		for (const UTavrinPieceDefinition* Piece : Pieces)
		{
			Result.Add(Piece->PieceId.ToString());
		}
		return Result;
	}

	// Changes the settings' default object for one test and puts it back afterwards.
	class FSettingsOverride
	{
	public:
		// Get returns a const object, so the cast is needed to change it. The saved members are
		// copies, not references, and so keep the old values while the test writes to Settings.
		FSettingsOverride()
			: Settings(const_cast<UTavrinSettings*>(UTavrinSettings::Get()))
			, SavedDefaultSet(Settings->DefaultPieceSet)
			, SavedCircle(Settings->CircleTexture)
			, SavedStyle(Settings->WheelStyle)
			, SavedHit(Settings->HitSound)
		{
		}
		// Runs on scope exit, so an ASSERT that returns early from the test still restores the
		// shared object. Only these four settings are put back; a test that changes another one
		// must add it here and to the constructor.
		~FSettingsOverride()
		{
			Settings->DefaultPieceSet = SavedDefaultSet;
			Settings->CircleTexture = SavedCircle;
			Settings->WheelStyle = SavedStyle;
			Settings->HitSound = SavedHit;
		}
		// Must stay declared before the saved members. Members are initialised in declaration
		// order, and the others read through this pointer.
		UTavrinSettings* const Settings;

	private:
		TSoftObjectPtr<UTavrinPieceSet> SavedDefaultSet;
		TSoftObjectPtr<UTexture2D> SavedCircle;
		FTavrinWheelStyle SavedStyle;
		TSoftObjectPtr<USoundBase> SavedHit;
	};
}

// The list has 24 names and the count is 27, because the name list leaves out the element
// properties of Categories, Pieces and Includes.
TEST(TavrinPieceSet, ReflectsItsCatalogueAndOverrides)
{
	const UClass* Class = UTavrinPieceSet::StaticClass();
	// The three arrays list their element properties too.
	EXPECT_EQ(UECodeGen_Private::GetAllProperties(Class).Num(), 27);
	const TArray<FString> Expected = { TEXT("DisplayName"), TEXT("Categories"), TEXT("Pieces"), TEXT("GhostMaterial"),
		TEXT("WheelRingTexture"), TEXT("CircleTexture"), TEXT("PanelTexture"), TEXT("PlaceSound"), TEXT("InvalidSound"),
		TEXT("UpgradeSound"), TEXT("RepairSound"), TEXT("DemolishSound"), TEXT("CollapseSound"), TEXT("HitSound"),
		TEXT("BuildModeSound"), TEXT("SelectSound"), TEXT("LockBeepSound"), TEXT("LockAcceptSound"), TEXT("LockDenySound"),
		TEXT("SwingSound"), TEXT("DamageTable"), TEXT("bOverrideWheelStyle"), TEXT("WheelStyle"), TEXT("Includes") };
	EXPECT_EQ(TavrinTest::PropertyNames(Class), Expected);
	for (const FString& Name : Expected)
	{
		const FProperty* Property = Class->FindPropertyByName(FName(*Name));
		ASSERT_NE(Property, nullptr) << *Name;
		EXPECT_TRUE(Property->HasAllPropertyFlags(CPF_Edit | CPF_BlueprintVisible | CPF_BlueprintReadOnly)) << *Name;
	}

	// A fresh set's wheel style is the settings' default style.
	const UTavrinPieceSet* Set = NewObject<UTavrinPieceSet>(GetTransientPackage(), UTavrinPieceSet::StaticClass(), TEXT("PS_Test_Fresh"));
	const UScriptStruct* Style = FTavrinWheelStyle::StaticStruct();
	const FTavrinWheelStyle DefaultStyle;
	// Compares the structs property by property through reflection, so a field added to the style
	// as a property is covered without a change here.
	EXPECT_TRUE(Style->CompareScriptStruct(&Set->WheelStyle, &DefaultStyle, 0));
	EXPECT_FALSE(Set->bOverrideWheelStyle);

	const FPrimaryAssetId Id = Set->GetPrimaryAssetId();
	EXPECT_EQ(Id.PrimaryAssetType.GetName(), FName(TEXT("TavrinPieceSet")));
	EXPECT_EQ(Id.PrimaryAssetName, FName(TEXT("PS_Test_Fresh")));
}

// Covers the walk that collects pieces: own pieces in order, then the included sets. A set already
// visited is not entered again, which is what ends the walk when sets include each other, and a
// piece already collected keeps its first position.
TEST(TavrinPieceSet, WalksOwnPiecesThenIncludesEachOnce)
{
	UTavrinPieceDefinition* Wall = MakePiece(TEXT("Wall"), TEXT("Walls"));
	UTavrinPieceDefinition* Floor = MakePiece(TEXT("Floor"), TEXT("Floors"));
	UTavrinPieceDefinition* Roof = MakePiece(TEXT("Roof"), TEXT("Roofs"));
	UTavrinPieceDefinition* Door = MakePiece(TEXT("Door"), TEXT("Doors"));

	// A includes B and B includes A: each walked once, A's pieces first.
	UTavrinPieceSet* A = MakeSet({ Wall, nullptr, Floor });
	UTavrinPieceSet* B = MakeSet({ Roof, Wall }, { A });
	// Assigned after B exists, because B already includes A. The list holds a null, a loop through
	// B and A itself, so one walk meets all three.
	A->Includes = { nullptr, B, A };
	// From A the walk takes Wall and Floor, then enters B for Roof and skips the repeated Wall.
	// Starting from B gives Roof and Wall first, then Floor from A.
	EXPECT_EQ(Ids(A->GetAllPieces()), TArray<FString>({ TEXT("Wall"), TEXT("Floor"), TEXT("Roof") }));
	EXPECT_EQ(Ids(B->GetAllPieces()), TArray<FString>({ TEXT("Roof"), TEXT("Wall"), TEXT("Floor") }));

	// Depth first: an include's includes come before the next include.
	UTavrinPieceSet* Deep = MakeSet({ Door });
	UTavrinPieceSet* First = MakeSet({ Floor }, { Deep });
	UTavrinPieceSet* Second = MakeSet({ Roof, Door });
	UTavrinPieceSet* Top = MakeSet({ Wall }, { First, Second });
	// First brings Floor and then Door through Deep before Second adds Roof, whose own Door is a
	// repeat. Going level by level would put Roof ahead of Door.
	EXPECT_EQ(Ids(Top->GetAllPieces()), TArray<FString>({ TEXT("Wall"), TEXT("Floor"), TEXT("Door"), TEXT("Roof") }));

	// Results are never cached: a change shows in the next call.
	Second->Pieces.Add(MakePiece(TEXT("Stairs"), TEXT("Misc")));
	EXPECT_EQ(Top->GetAllPieces().Num(), 5);
	EXPECT_TRUE(MakeSet({})->GetAllPieces().IsEmpty());
}

// Two different pieces share the id Wall, one in the set itself and one in the included set.
// FindPiece stops at the first match in walk order, so a set can override an included piece by
// using the same id.
TEST(TavrinPieceSet, FindsPiecesByIdAndCategoryInWalkOrder)
{
	UTavrinPieceDefinition* OwnWall = MakePiece(TEXT("Wall"), TEXT("Walls"));
	UTavrinPieceDefinition* IncludedWall = MakePiece(TEXT("Wall"), TEXT("Walls"));
	UTavrinPieceDefinition* HalfWall = MakePiece(TEXT("HalfWall"), TEXT("Walls"));
	UTavrinPieceDefinition* Floor = MakePiece(TEXT("Floor"), TEXT("Floors"));
	UTavrinPieceSet* Included = MakeSet({ IncludedWall, HalfWall });
	UTavrinPieceSet* Set = MakeSet({ Floor, OwnWall }, { Included });

	// WALL shows that ids match regardless of case. Gate and None match no piece and give null, so
	// callers must check the result.
	const struct
	{
		const TCHAR* PieceId;
		UTavrinPieceDefinition* Expected;
	} Finds[] = {
		{ TEXT("Wall"), OwnWall },
		{ TEXT("WALL"), OwnWall },
		{ TEXT("HalfWall"), HalfWall },
		{ TEXT("Floor"), Floor },
		{ TEXT("Gate"), nullptr },
		{ TEXT("None"), nullptr },
	};
	for (const auto& Case : Finds)
	{
		EXPECT_EQ(Set->FindPiece(FName(Case.PieceId)), Case.Expected) << Case.PieceId;
	}

	// Both Wall pieces are returned, since sharing an id does not make them duplicates here. The
	// set's own piece comes before the included ones, and the lower-case category name still
	// matches.
	EXPECT_EQ(Set->GetPiecesInCategory(FName(TEXT("walls"))), TArray<UTavrinPieceDefinition*>({ OwnWall, IncludedWall, HalfWall }));
	EXPECT_EQ(Set->GetPiecesInCategory(FName(TEXT("Floors"))), TArray<UTavrinPieceDefinition*>({ Floor }));
	EXPECT_TRUE(Set->GetPiecesInCategory(FName(TEXT("Roofs"))).IsEmpty());
}

// Declared categories come first, in walk order, and are kept only if some piece uses them.
// Categories that pieces use but no set declares follow, in the order the pieces are met.
TEST(TavrinPieceSet, UsedCategoriesHideEmptyOnesAndNameUndeclaredOnes)
{
	UTexture2D* WallIcon = NewObject<UTexture2D>();
	UTexture2D* OtherIcon = NewObject<UTexture2D>();
	UTavrinPieceSet* Included = MakeSet({ MakePiece(TEXT("Stairs"), TEXT("Misc")), MakePiece(TEXT("Floor"), TEXT("Floors")) });
	Included->Categories = { MakeCategory(TEXT("Walls"), TEXT("Other walls"), OtherIcon), MakeCategory(TEXT("Floors"), TEXT("Floors")) };
	// The piece says "walls" while the category is declared as "Walls"; the two must count as one
	// category, not as a declared one and an undeclared one.
	UTavrinPieceSet* Set = MakeSet({ MakePiece(TEXT("Roof"), TEXT("Roofs")), MakePiece(TEXT("Wall"), TEXT("walls")) }, { Included });
	// Doors has no piece and must drop out. Walls is also declared in the included set with
	// another name and icon, and the outer set's entry must win.
	Set->Categories = { MakeCategory(TEXT("Doors"), TEXT("Doors")), MakeCategory(TEXT("Walls"), TEXT("Walls"), WallIcon) };

	const TArray<FTavrinCategory> Used = Set->GetUsedCategories();
	const struct
	{
		const TCHAR* Id;
		const TCHAR* DisplayName;
		UTexture2D* Icon;
	} Expected[] = {
		{ TEXT("Walls"), TEXT("Walls"), WallIcon },
		{ TEXT("Floors"), TEXT("Floors"), nullptr },
		{ TEXT("Roofs"), TEXT("Roofs"), nullptr },
		{ TEXT("Misc"), TEXT("Misc"), nullptr },
	};
	// Stops on a wrong count, because the loop uses the same index for both arrays and could
	// otherwise read past the end of Expected.
	ASSERT_EQ(Used.Num(), int32(UE_ARRAY_COUNT(Expected)));
	for (int32 Index = 0; Index < Used.Num(); ++Index)
	{
		EXPECT_EQ(Used[Index].Id, FName(Expected[Index].Id)) << Index;
		EXPECT_EQ(Used[Index].DisplayName.ToString(), Expected[Index].DisplayName) << Index;
		EXPECT_EQ(Used[Index].Icon, Expected[Index].Icon) << Index;
	}
}

// Gives each source its own texture and slot count, so the answer shows where it came from: 5 is
// the default set, 7 the settings and 9 the given set. A given set falls back straight to the
// settings; the default set is asked only when no set is given.
TEST(TavrinPieceSet, TextureAndStyleLookUpsPreferTheGivenSet)
{
	// Must be created before the first write to the settings, so that it saves the original
	// values.
	FSettingsOverride Override;
	UTexture2D* SettingsCircle = NewObject<UTexture2D>(GetTransientPackage(), UTexture2D::StaticClass(), TEXT("T_Test_SettingsCircle"));
	UTexture2D* DefaultSetCircle = NewObject<UTexture2D>(GetTransientPackage(), UTexture2D::StaticClass(), TEXT("T_Test_DefaultSetCircle"));
	UTexture2D* OwnCircle = NewObject<UTexture2D>(GetTransientPackage(), UTexture2D::StaticClass(), TEXT("T_Test_OwnCircle"));
	UTavrinPieceSet* DefaultSet = NewObject<UTavrinPieceSet>(GetTransientPackage(), UTavrinPieceSet::StaticClass(), TEXT("PS_Test_Default"));
	DefaultSet->CircleTexture = DefaultSetCircle;
	DefaultSet->bOverrideWheelStyle = true;
	DefaultSet->WheelStyle.MaxSlots = 5;
	Override.Settings->CircleTexture = TSoftObjectPtr<UTexture2D>(SettingsCircle);
	Override.Settings->WheelStyle.MaxSlots = 7;
	Override.Settings->DefaultPieceSet = TSoftObjectPtr<UTavrinPieceSet>(DefaultSet);

	UTavrinPieceSet* Own = NewObject<UTavrinPieceSet>();
	UTavrinPieceSet* Bare = NewObject<UTavrinPieceSet>();
	Own->CircleTexture = OwnCircle;
	// The override flag is still off, so this 9 must stay without effect until the flag is set
	// below.
	Own->WheelStyle.MaxSlots = 9;

	EXPECT_EQ(UTavrinPieceSet::GetTexture(Own, ETavrinTextureKind::Circle), OwnCircle);
	// A given set is not completed from the default set.
	EXPECT_EQ(UTavrinPieceSet::GetTexture(Bare, ETavrinTextureKind::Circle), SettingsCircle);
	EXPECT_EQ(UTavrinPieceSet::GetTexture(nullptr, ETavrinTextureKind::Circle), DefaultSetCircle);
	// A kind value outside the known ones gives null, with no fallback to the settings or to
	// another texture of the set.
	EXPECT_EQ(UTavrinPieceSet::GetTexture(Own, ETavrinTextureKind(3)), nullptr);

	// The style of a set counts only when the set says so.
	EXPECT_EQ(UTavrinPieceSet::GetWheelStyle(Own).MaxSlots, 7);
	Own->bOverrideWheelStyle = true;
	EXPECT_EQ(UTavrinPieceSet::GetWheelStyle(Own).MaxSlots, 9);
	EXPECT_EQ(UTavrinPieceSet::GetWheelStyle(nullptr).MaxSlots, 5);
	// The default set overrides its style with 5, yet Bare gets 7 because a set was given.
	EXPECT_EQ(UTavrinPieceSet::GetWheelStyle(Bare).MaxSlots, 7);

	// Without a default set the settings answer, and an empty setting gives none.
	Override.Settings->DefaultPieceSet.Reset();
	EXPECT_EQ(UTavrinPieceSet::GetTexture(nullptr, ETavrinTextureKind::Circle), SettingsCircle);
	EXPECT_EQ(UTavrinPieceSet::GetWheelStyle(nullptr).MaxSlots, 7);
	Override.Settings->CircleTexture.Reset();
	EXPECT_EQ(UTavrinPieceSet::GetTexture(nullptr, ETavrinTextureKind::Circle), nullptr);
}

// First checks that each sound kind maps to its own property, then repeats the fallback order with
// the hit sound: the given set or, without one, the default set, and after that the settings.
TEST(TavrinPieceSet, SoundLookUpsTakeEachKindFromItsOwnProperty)
{
	FSettingsOverride Override;
	USoundWave* SettingsHit = NewObject<USoundWave>(GetTransientPackage(), USoundWave::StaticClass(), TEXT("S_Test_SettingsHit"));
	USoundWave* DefaultSetHit = NewObject<USoundWave>(GetTransientPackage(), USoundWave::StaticClass(), TEXT("S_Test_DefaultSetHit"));
	UTavrinPieceSet* DefaultSet = NewObject<UTavrinPieceSet>(GetTransientPackage(), UTavrinPieceSet::StaticClass(), TEXT("PS_Test_SoundDefault"));
	DefaultSet->HitSound = DefaultSetHit;
	Override.Settings->HitSound = TSoftObjectPtr<USoundBase>(SettingsHit);
	Override.Settings->DefaultPieceSet = TSoftObjectPtr<UTavrinPieceSet>(DefaultSet);

	// Each kind reads the property of its own name, and nothing else.
	UTavrinPieceSet* Own = NewObject<UTavrinPieceSet>();
	// Pointers to members, listed in the order of the enum values so that the index is the kind.
	// Place is 0, Hit is 6 and Swing is 12; a kind inserted in the enum needs its property at the
	// same position here.
	USoundBase* UTavrinPieceSet::* const Properties[] = {
		&UTavrinPieceSet::PlaceSound, &UTavrinPieceSet::InvalidSound, &UTavrinPieceSet::UpgradeSound, &UTavrinPieceSet::RepairSound,
		&UTavrinPieceSet::DemolishSound, &UTavrinPieceSet::CollapseSound, &UTavrinPieceSet::HitSound, &UTavrinPieceSet::BuildModeSound,
		&UTavrinPieceSet::SelectSound, &UTavrinPieceSet::LockBeepSound, &UTavrinPieceSet::LockAcceptSound, &UTavrinPieceSet::LockDenySound,
		&UTavrinPieceSet::SwingSound };
	// Swing is 12 and the array has 13 entries. Adding a kind after Swing would not trip this
	// check, so the array must be extended by hand in that case.
	ASSERT_EQ(int32(UE_ARRAY_COUNT(Properties)), int32(ETavrinSoundKind::Swing) + 1);
	TArray<USoundWave*> Sounds;
	for (int32 Kind = 0; Kind < int32(UE_ARRAY_COUNT(Properties)); ++Kind)
	{
		Sounds.Add(NewObject<USoundWave>());
		Own->*Properties[Kind] = Sounds[Kind];
	}
	// Runs after all properties are filled, with a different sound in each. A look-up that read a
	// neighbouring property would return the wrong object instead of null.
	for (int32 Kind = 0; Kind < Sounds.Num(); ++Kind)
	{
		EXPECT_EQ(UTavrinPieceSet::GetSound(Own, ETavrinSoundKind(Kind)), Sounds[Kind]) << Kind;
	}
	// 13 is the first value after Swing. Unknown kinds give null with or without a set, even
	// though the default set and the settings both hold a sound here.
	EXPECT_EQ(UTavrinPieceSet::GetSound(Own, ETavrinSoundKind(13)), nullptr);
	EXPECT_EQ(UTavrinPieceSet::GetSound(nullptr, ETavrinSoundKind(200)), nullptr);

	// A set that lacks the sound gets the settings' one, not the default set's.
	Own->HitSound = nullptr;
	EXPECT_EQ(UTavrinPieceSet::GetSound(Own, ETavrinSoundKind::Hit), SettingsHit);
	EXPECT_EQ(UTavrinPieceSet::GetSound(nullptr, ETavrinSoundKind::Hit), DefaultSetHit);
	Override.Settings->DefaultPieceSet.Reset();
	EXPECT_EQ(UTavrinPieceSet::GetSound(nullptr, ETavrinSoundKind::Hit), SettingsHit);
	// With the last source emptied the result is null, so code that plays a sound has to accept
	// that there may be none.
	Override.Settings->HitSound.Reset();
	EXPECT_EQ(UTavrinPieceSet::GetSound(nullptr, ETavrinSoundKind::Hit), nullptr);
}
