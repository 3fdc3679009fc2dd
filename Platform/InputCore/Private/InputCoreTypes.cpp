/*
 * Expands the header's key list twice, into a table of names with flag bits and into the EKeys
 * constants. The FKey queries look the key's name up in a map built from that table, so a key made
 * from an unlisted name is not valid and has no flag.
 */
#include "InputCoreTypes.h"

#include "Containers/Map.h"

namespace
{
	// These bits must match the numbers written in TAVRIN_INPUT_KEYS. They combine: Gamepad_LeftX
	// is listed with 10, which is 2 + 8, a gamepad key and an axis.
	enum EKeyFlags : uint8
	{
		KeyFlag_Modifier = 1,
		KeyFlag_Gamepad = 2,
		KeyFlag_MouseButton = 4,
		KeyFlag_Axis = 8,
	};

	struct FKnownKey
	{
		const TCHAR* Name;
		uint8 Flags;
	};

	const FKnownKey KnownKeys[] = {
#define TAVRIN_KNOWN_KEY(Name, Flags) { TEXT(#Name), Flags },
		TAVRIN_INPUT_KEYS(TAVRIN_KNOWN_KEY)
#undef TAVRIN_KNOWN_KEY
	};

	// Built on first use, so that keys made during static initialisation find it.
	const TMap<FName, uint8>& KeyFlagsByName()
	{
		static const TMap<FName, uint8> Flags = []()
		{
			TMap<FName, uint8> Result;
			for (const FKnownKey& Key : KnownKeys)
			{
				Result.Add(FName(Key.Name), Key.Flags);
			}
			return Result;
		}();
		return Flags;
	}

	bool HasFlag(FName Name, uint8 Flag)
	{
		const uint8* Flags = KeyFlagsByName().Find(Name);
		return Flags && (*Flags & Flag) != 0;
	}
}

#define TAVRIN_DEFINE_KEY(Name, Flags) const FKey EKeys::Name(TEXT(#Name));
TAVRIN_INPUT_KEYS(TAVRIN_DEFINE_KEY)
#undef TAVRIN_DEFINE_KEY

const FKey EKeys::Invalid(NAME_None);

void EKeys::GetAllKeys(TArray<FKey>& OutKeys)
{
	// Whatever the caller's array held is dropped.
	OutKeys.Reset();
	for (const FKnownKey& Key : KnownKeys)
	{
		OutKeys.Add(FKey(Key.Name));
	}
}

bool FKey::IsValid() const
{
	return !KeyName.IsNone() && KeyFlagsByName().Contains(KeyName);
}

bool FKey::IsModifierKey() const
{
	return HasFlag(KeyName, KeyFlag_Modifier);
}

bool FKey::IsGamepadKey() const
{
	return HasFlag(KeyName, KeyFlag_Gamepad);
}

bool FKey::IsMouseButton() const
{
	return HasFlag(KeyName, KeyFlag_MouseButton);
}

bool FKey::IsAxis1D() const
{
	return HasFlag(KeyName, KeyFlag_Axis);
}

FText FKey::GetDisplayName(bool /*bLongDisplayName*/) const
{
	return FText::FromString(KeyName.ToString());
}
