// Keys are known by name; the kind of each (modifier, gamepad, mouse button, axis) decides where
// the input layer sends it.
#include "InputCoreTypes.h"

#include "Containers/Set.h"

#include <gtest/gtest.h>

// Checks the four kinds separately for each key, since they are not exclusive: Gamepad_LeftX is
// both a gamepad key and an axis, MouseX is an axis but not a mouse button, and MouseScrollUp is
// none of the four.
TEST(Keys, EachKnownKeyHasItsNameAndKind)
{
	struct FCase
	{
		FKey Key;
		const char* Name;
		bool bModifier;
		bool bGamepad;
		bool bMouse;
		bool bAxis;
	};
	const FCase Cases[] = {
		{ EKeys::Enter, "Enter", false, false, false, false },
		{ EKeys::SpaceBar, "SpaceBar", false, false, false, false },
		{ EKeys::E, "E", false, false, false, false },
		{ EKeys::K, "K", false, false, false, false },
		{ EKeys::Nine, "Nine", false, false, false, false },
		{ EKeys::NumPadZero, "NumPadZero", false, false, false, false },
		{ EKeys::BackSpace, "BackSpace", false, false, false, false },
		{ EKeys::LeftAlt, "LeftAlt", true, false, false, false },
		{ EKeys::RightShift, "RightShift", true, false, false, false },
		{ EKeys::Gamepad_FaceButton_Bottom, "Gamepad_FaceButton_Bottom", false, true, false, false },
		{ EKeys::Gamepad_FaceButton_Right, "Gamepad_FaceButton_Right", false, true, false, false },
		{ EKeys::Gamepad_LeftX, "Gamepad_LeftX", false, true, false, true },
		{ EKeys::LeftMouseButton, "LeftMouseButton", false, false, true, false },
		{ EKeys::RightMouseButton, "RightMouseButton", false, false, true, false },
		{ EKeys::MouseX, "MouseX", false, false, false, true },
		{ EKeys::MouseScrollUp, "MouseScrollUp", false, false, false, false },
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		EXPECT_EQ(std::string(*Case.Key.ToString()), Case.Name);
		EXPECT_TRUE(Case.Key.IsValid());
		// A key made from the bare name has to equal the constant, so a key can be looked up by
		// its text.
		EXPECT_EQ(Case.Key, FKey(FName(Case.Name)));
		EXPECT_EQ(Case.Key.IsModifierKey(), Case.bModifier);
		EXPECT_EQ(Case.Key.IsGamepadKey(), Case.bGamepad);
		EXPECT_EQ(Case.Key.IsMouseButton(), Case.bMouse);
		EXPECT_EQ(Case.Key.IsAxis1D(), Case.bAxis);
	}
}

TEST(Keys, UnknownAndEmptyKeysAreInvalidAndKeysHashByName)
{
	EXPECT_FALSE(FKey().IsValid());
	EXPECT_FALSE(EKeys::Invalid.IsValid());
	// Any name can be made into a key; one that is not known gives an invalid key, which can still
	// be asked for its kind and answers no.
	EXPECT_FALSE(FKey(TEXT("NoSuchKey")).IsValid());
	EXPECT_FALSE(FKey(TEXT("NoSuchKey")).IsMouseButton());
	EXPECT_NE(EKeys::Enter, EKeys::Escape);

	TSet<FKey> Pressed;
	Pressed.Add(EKeys::LeftMouseButton);
	// Made separately but with the same name, so the set has to find it equal to the first and
	// keep one entry.
	Pressed.Add(FKey(TEXT("LeftMouseButton")));
	EXPECT_EQ(Pressed.Num(), 1);
	EXPECT_TRUE(Pressed.Contains(EKeys::LeftMouseButton));

	TArray<FKey> All;
	EKeys::GetAllKeys(All);
	TSet<FKey> Distinct;
	for (const FKey& Key : All)
	{
		EXPECT_TRUE(Key.IsValid()) << *Key.ToString();
		Distinct.Add(Key);
	}
	// A key listed twice would be dropped by the set and make it smaller than the list.
	EXPECT_EQ(Distinct.Num(), All.Num());
	// An empty list would pass the loop and the count, so one key is looked for by name.
	EXPECT_TRUE(All.Contains(EKeys::Gamepad_DPad_Left));
}
