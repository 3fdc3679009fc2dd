// Memory for one instance of a reflected struct or a function's parameter block, constructed on
// creation and destroyed with the scope.
#pragma once

#include "CoreMinimal.h"
#include "UObject/Class.h"

#include <new>

// Owns a raw block of memory sized for one instance of a reflected struct, and has the struct's
// description construct and destroy the value in it. Without a struct nothing is allocated and the
// memory pointer stays null.
class FStructOnScope
{
public:
	FStructOnScope() = default;
	explicit FStructOnScope(const UStruct* InScriptStruct)
		: ScriptStruct(InScriptStruct)
	{
		Initialize();
	}
	~FStructOnScope() { Destroy(); }

	FStructOnScope(const FStructOnScope&) = delete;
	FStructOnScope& operator=(const FStructOnScope&) = delete;

	uint8* GetStructMemory() const { return SampleStructMemory; }
	const UStruct* GetStruct() const { return ScriptStruct; }
	bool IsValid() const { return ScriptStruct && SampleStructMemory; }

	// Gives a freshly constructed value in a new block, so pointers from an earlier
	// GetStructMemory are dead afterwards.
	void Reset()
	{
		Destroy();
		Initialize();
	}

private:
	static constexpr std::size_t Alignment = 16;

	void Initialize()
	{
		if (!ScriptStruct)
		{
			return;
		}
		// An empty struct still gets one byte: size 0 becomes 1.
		const std::size_t Size = (std::size_t)FMath::Max(ScriptStruct->GetStructureSize(), 1);
		SampleStructMemory = (uint8*)::operator new(Size, std::align_val_t(Alignment));
		ScriptStruct->InitializeStruct(SampleStructMemory);
	}

	void Destroy()
	{
		if (ScriptStruct && SampleStructMemory)
		{
			// The value is destroyed before its memory goes, and the delete repeats the alignment
			// given to new, as aligned allocation requires.
			ScriptStruct->DestroyStruct(SampleStructMemory);
			::operator delete(SampleStructMemory, std::align_val_t(Alignment));
		}
		SampleStructMemory = nullptr;
	}

	const UStruct* ScriptStruct = nullptr;
	uint8* SampleStructMemory = nullptr;
};
