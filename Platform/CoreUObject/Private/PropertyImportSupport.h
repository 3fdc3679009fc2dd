// Helpers shared by everything that imports property values from text files (config and assets):
// collecting what an import complains about, and putting a value back when an import fails half-way.
#pragma once

#include "CoreMinimal.h"
#include "Misc/OutputDevice.h"
#include "UObject/UnrealType.h"

#include <new>

namespace UE::CoreUObject::Private
{
	/** Collects what a text import complains about, so that it can be reported with file and line. */
	class FImportErrorCollector final : public FOutputDevice
	{
	public:
		virtual void Serialize(const TCHAR* V, ELogVerbosity::Type Verbosity, const FName& Category) override
		{
			(void)Verbosity;
			(void)Category;
			if (!Text.IsEmpty())
			{
				Text += TEXT("; ");
			}
			Text += V;
		}

		FString Text;
	};

	/** A copy of one value, put back when an import fails half-way through a struct or array. */
	class FSavedPropertyValue
	{
	public:
		FSavedPropertyValue(const FProperty* InProperty, void* InValue)
			: Property(InProperty)
			, Value(InValue)
			, Alignment(static_cast<std::size_t>(InProperty->GetMinAlignment() > 0 ? InProperty->GetMinAlignment() : 1))
		{
			// InitializeValue constructs every element of a C array, so the buffer holds them all.
			Buffer = ::operator new(static_cast<std::size_t>(Property->GetSize()), std::align_val_t(Alignment));
			Property->InitializeValue(Buffer);
			Property->CopySingleValue(Buffer, Value);
		}

		~FSavedPropertyValue()
		{
			Property->DestroyValue(Buffer);
			::operator delete(Buffer, std::align_val_t(Alignment));
		}

		FSavedPropertyValue(const FSavedPropertyValue&) = delete;
		FSavedPropertyValue& operator=(const FSavedPropertyValue&) = delete;

		void Restore() const
		{
			Property->CopySingleValue(Value, Buffer);
		}

	private:
		const FProperty* Property;
		void* Value;
		std::size_t Alignment;
		void* Buffer = nullptr;
	};
}
