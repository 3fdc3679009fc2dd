// The reflected enumerations as scripts, configuration and save data see them: registered names,
// enumerator names and their one-byte values in order. Result texts are keyed by the enumerator
// names of ETavrinResult, so a renamed or reordered enumerator is a real break.
#include "CoreMinimal.h"
#include "UObject/Class.h"
#include "UObject/Package.h"
#include "Data/TavrinTypes.h"

#include <gtest/gtest.h>

namespace
{
	// One enumeration with its type erased, so that a single pair of tests can run over all of
	// them. The position of a name in Names is also its expected value.
	struct FEnumCase
	{
		// The function is stored rather than its result, which puts off the reflection lookup
		// until a test calls it. Building the table does not need the enumerations to be
		// registered yet.
		UEnum* (*EnumFunc)();
		SIZE_T NativeSize;
		const TCHAR* RegisteredName;
		TArray<const TCHAR*> Names;
	};

	// Gives each enumeration a plain function of one common signature whose address fits EnumFunc.
	template <typename EnumType>
	UEnum* EnumOf()
	{
		return StaticEnum<EnumType>();
	}

	template <typename EnumType>
	FEnumCase Case(const TCHAR* RegisteredName, TArray<const TCHAR*> Names)
	{
		// The size is captured here because the enum type is no longer known once the row is
		// built.
		return { &EnumOf<EnumType>, sizeof(EnumType), RegisteredName, MoveTemp(Names) };
	}

	// Built on first call, so it does not depend on the initialisation order of other globals.
	// Adding an enumerator means adding its name at the same position here: TooFar is third in
	// ETavrinResult and so must have the value 2.
	const TArray<FEnumCase>& EnumCases()
	{
		static const TArray<FEnumCase> Cases = {
			Case<ETavrinResult>(TEXT("ETavrinResult"), { TEXT("Ok"), TEXT("NoPiece"), TEXT("TooFar"), TEXT("Blocked"),
				TEXT("NeedsSupport"), TEXT("Unstable"), TEXT("NotOnGround"), TEXT("TooSteep"), TEXT("TooHigh"), TEXT("Buried"),
				TEXT("NoPermission"), TEXT("ProtectedArea"), TEXT("NeedsWard"), TEXT("CannotAfford"), TEXT("AlreadyAtTier"),
				TEXT("NotDamaged"), TEXT("RecentlyDamaged"), TEXT("DemolishExpired"), TEXT("InvalidRequest"), TEXT("Pending"),
				TEXT("RaidingDisabled"), TEXT("NoTarget"), TEXT("InventoryFull"), TEXT("AtMaxTier") }),
			Case<ETavrinAction>(TEXT("ETavrinAction"), { TEXT("Place"), TEXT("Upgrade"), TEXT("Repair"), TEXT("Demolish"), TEXT("Use") }),
			Case<ETavrinToolMode>(TEXT("ETavrinToolMode"), { TEXT("Place"), TEXT("Upgrade"), TEXT("Repair"), TEXT("Demolish") }),
			Case<ETavrinAccess>(TEXT("ETavrinAccess"), { TEXT("OwnerOnly"), TEXT("OwnerAndTeam"), TEXT("Everyone"), TEXT("Nobody") }),
			Case<ETavrinPieceEventType>(TEXT("ETavrinPieceEventType"), { TEXT("Placed"), TEXT("Upgraded"), TEXT("Repaired"),
				TEXT("Damaged"), TEXT("Demolished"), TEXT("Destroyed"), TEXT("Collapsed"), TEXT("Decayed") }),
			Case<ETavrinShape>(TEXT("ETavrinShape"), { TEXT("Custom"), TEXT("SquareFoundation"), TEXT("TriangleFoundation"),
				TEXT("SquareFloor"), TEXT("TriangleFloor"), TEXT("Wall"), TEXT("Doorway"), TEXT("HalfWall"), TEXT("GableWall"),
				TEXT("Pillar"), TEXT("Stairs"), TEXT("Roof"), TEXT("Door"), TEXT("Prop"), TEXT("Cupboard"), TEXT("Lock") }),
			Case<ETavrinPlacementKind>(TEXT("ETavrinPlacementKind"), { TEXT("None"), TEXT("Socket"), TEXT("Ground"), TEXT("Surface") }),
			Case<ETavrinStabilityMode>(TEXT("ETavrinStabilityMode"), { TEXT("Off"), TEXT("Connected"), TEXT("Weight") }),
			Case<ETavrinRaidRule>(TEXT("ETavrinRaidRule"), { TEXT("Always"), TEXT("Never"), TEXT("OwnerAndTeamOnly"), TEXT("Custom") }),
			Case<ETavrinUpkeepClock>(TEXT("ETavrinUpkeepClock"), { TEXT("RealTime"), TEXT("GameTime") }),
			Case<ETavrinWardAction>(TEXT("ETavrinWardAction"), { TEXT("Authorize"), TEXT("Deauthorize"), TEXT("ClearList"),
				TEXT("Deposit"), TEXT("Withdraw"), TEXT("Fill"), TEXT("TestFill") }),
			Case<ETavrinLockAction>(TEXT("ETavrinLockAction"), { TEXT("EnterCode"), TEXT("SetCode"), TEXT("SetGuestCode"),
				TEXT("ClearGuestCode"), TEXT("Lock"), TEXT("Unlock"), TEXT("ClearAuthorized"), TEXT("Leave") }),
			Case<ETavrinLockResult>(TEXT("ETavrinLockResult"), { TEXT("Ok"), TEXT("WrongCode"), TEXT("LockedOut"),
				TEXT("InvalidCode"), TEXT("NoPermission"), TEXT("NoCodeSet"), TEXT("TooFar"), TEXT("NoLock") }),
			Case<ETavrinWheelMode>(TEXT("ETavrinWheelMode"), { TEXT("TwoLevel"), TEXT("CategoriesOnly") }),
			Case<ETavrinWheelItemKind>(TEXT("ETavrinWheelItemKind"), { TEXT("Category"), TEXT("Piece"), TEXT("Tool"),
				TEXT("Back"), TEXT("More") }),
		};
		return Cases;
	}

	// GoogleTest finds this by argument type and prints the registered name in place of the raw
	// bytes of the row.
	void PrintTo(const FEnumCase& EnumCase, std::ostream* Out)
	{
		*Out << EnumCase.RegisteredName;
	}

	// Supplies the suffix of each test's name. GoogleTest requires these to be unique and made of
	// letters, digits and underscores, which the registered names satisfy. The conversion to
	// std::string compiles only where TCHAR is char.
	std::string CaseName(const ::testing::TestParamInfo<FEnumCase>& Info)
	{
		return Info.param.RegisteredName;
	}

	// The engine appends a <Enum>_MAX entry of its own; it is not one of the enumerators.
	TArray<FString> DeclaredShortNames(const UEnum* Enum)
	{
		TArray<FString> Names;
		// NumEnums counts the appended entry too, so the raw count would be one higher than the
		// declared names.
		for (int32 Index = 0; Index < Enum->NumEnums(); ++Index)
		{
			const FString Name = Enum->GetNameStringByIndex(Index);
			if (!Name.EndsWith(TEXT("_MAX"), ESearchCase::CaseSensitive))
			{
				Names.Add(Name);
			}
		}
		return Names;
	}

	// Holds no state; it only ties the parameter type to the tests below.
	class TavrinTypesTest : public ::testing::TestWithParam<FEnumCase>
	{
	};
}

TEST_P(TavrinTypesTest, RegisteredWithPrefixInThePluginPackage)
{
	const UEnum* Enum = GetParam().EnumFunc();
	ASSERT_NE(Enum, nullptr);
	EXPECT_STREQ(*Enum->GetName(), GetParam().RegisteredName);
	// The outermost object is the package, so this pins the script module the enumeration is
	// registered under. Moving it to another module would change its path.
	EXPECT_STREQ(*Enum->GetOutermost()->GetName(), TEXT("/Script/TavrinBuilding"));
	EXPECT_EQ(Enum->GetCppForm(), UEnum::ECppForm::EnumClass);
	EXPECT_STREQ(*Enum->GetMetaData(TEXT("BlueprintType")), TEXT("true"));
	// Records, save data and replicated state store every enumeration as one byte.
	EXPECT_EQ(GetParam().NativeSize, 1u);
}

TEST_P(TavrinTypesTest, EnumeratorsContiguousFromZeroInOrder)
{
	const UEnum* Enum = GetParam().EnumFunc();
	const TArray<const TCHAR*>& Names = GetParam().Names;
	const TArray<FString> Declared = DeclaredShortNames(Enum);
	// A count mismatch stops the test here, before the loop uses positions in Names as indices
	// into the enumeration.
	ASSERT_EQ(Declared.Num(), Names.Num());

	for (int32 Index = 0; Index < Names.Num(); ++Index)
	{
		// An enum class registers its entries with the qualified spelling, such as
		// ETavrinResult::TooFar, and the trace adds that name to any failure in this pass.
		const FString FullName = FString::Printf(TEXT("%s::%s"), GetParam().RegisteredName, Names[Index]);
		SCOPED_TRACE(*FullName);
		// Index, value and name are checked against each other in both directions, so a gap, a
		// swap or a rename each fails at the enumerator concerned.
		EXPECT_EQ(Enum->GetValueByIndex(Index), Index);
		EXPECT_STREQ(*Enum->GetNameByIndex(Index).ToString(), *FullName);
		EXPECT_STREQ(*Enum->GetNameStringByValue(Index), Names[Index]);
		// Configuration and data import accept the short and the full spelling.
		EXPECT_EQ(Enum->GetValueByNameString(Names[Index]), Index);
		EXPECT_EQ(Enum->GetValueByNameString(FullName), Index);
	}
}

// The pointer pair is used because the container form of ValuesIn needs a value_type member, which
// TArray lacks. The 15 rows run through both tests, giving 30 in all.
INSTANTIATE_TEST_SUITE_P(ReflectedEnums, TavrinTypesTest, ::testing::ValuesIn(EnumCases().GetData(), EnumCases().GetData() + EnumCases().Num()), CaseName);
