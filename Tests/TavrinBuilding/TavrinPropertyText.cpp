/*
 * Turns reflected property values into text and back through the property's own export and import,
 * so that a comparison runs on typed values and not on strings. The expected text is imported into
 * scratch memory, the property decides whether the two values are identical, and both sides are
 * exported only to explain a mismatch. Scratch values and struct instances share one pair of
 * allocation helpers and follow the same order: allocate, initialize, destroy, free.
 */
#include "TavrinPropertyText.h"

#include "Misc/OutputDevice.h"

#include <new>

namespace
{
	// Collects what the text import complains about, so a failing row can show it.
	class FCollectingOutputDevice : public FOutputDevice
	{
	public:
		FString Text;

		virtual void Serialize(const TCHAR* Message, ELogVerbosity::Type /*Verbosity*/, const FName& /*Category*/) override
		{
			Text += Message;
		}
	};

	void* AllocateValue(int32 Size, int32 Alignment)
	{
		// Sizes and alignments of zero or less are raised to 1, so an empty type still gets a
		// block of its own.
		const std::size_t Align = static_cast<std::size_t>(Alignment > 0 ? Alignment : 1);
		return ::operator new(static_cast<std::size_t>(Size > 0 ? Size : 1), std::align_val_t(Align));
	}

	void FreeValue(void* Memory, int32 Alignment)
	{
		// Repeats the clamp of AllocateValue, because an aligned delete must be given the
		// alignment the block was allocated with.
		const std::size_t Align = static_cast<std::size_t>(Alignment > 0 ? Alignment : 1);
		::operator delete(Memory, std::align_val_t(Align));
	}
}

namespace TavrinTest
{
	FString ExportValue(const FProperty* Property, const void* Container)
	{
		FString Out;
		Property->ExportTextItem(Out, Property->ContainerPtrToValuePtr<void>(Container), nullptr, nullptr, PPF_None);
		return Out;
	}

	bool ValueMatchesText(const FProperty* Property, const void* Container, const TCHAR* Text, FString& OutWhy)
	{
		// Scratch values are at most the alignment of any engine value type.
		const int32 Alignment = 16;
		void* Scratch = AllocateValue(Property->GetSize(), Alignment);
		Property->InitializeValue(Scratch);

		FCollectingOutputDevice Errors;
		const TCHAR* End = Property->ImportText(Text, Scratch, PPF_None, nullptr, &Errors);
		bool bMatches = false;
		if (End == nullptr)
		{
			OutWhy = FString::Printf(TEXT("expected text '%s' does not import: %s"), Text, *Errors.Text);
		}
		else
		{
			const void* Actual = Property->ContainerPtrToValuePtr<void>(Container);
			bMatches = Property->Identical(Actual, Scratch, PPF_None);
			if (!bMatches)
			{
				FString Expected;
				Property->ExportTextItem(Expected, Scratch, nullptr, nullptr, PPF_None);
				OutWhy = FString::Printf(TEXT("holds %s, expected %s"), *ExportValue(Property, Container), *Expected);
			}
		}

		// Runs after a failed import too, since the scratch value was initialized before the
		// import was tried.
		Property->DestroyValue(Scratch);
		FreeValue(Scratch, Alignment);
		return bMatches;
	}

	FStructInstance::FStructInstance(const UScriptStruct* InStruct)
		: Struct(InStruct)
		, Memory(AllocateValue(InStruct->GetStructureSize(), InStruct->GetMinAlignment()))
	{
		Struct->InitializeStruct(Memory);
	}

	FStructInstance::~FStructInstance()
	{
		// The value is destroyed before its memory is freed, and Struct is read for both steps, so
		// the struct type must outlive the instance.
		Struct->DestroyStruct(Memory);
		FreeValue(Memory, Struct->GetMinAlignment());
	}

	TArray<FString> PropertyNames(const UStruct* Struct)
	{
		TArray<FString> Names;
		for (TFieldIterator<FProperty> It(Struct); It; ++It)
		{
			Names.Add(It->GetName());
		}
		return Names;
	}
}
