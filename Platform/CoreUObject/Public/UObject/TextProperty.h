// The property of a text.
#pragma once

#include "CoreMinimal.h"
#include "UObject/UnrealType.h"

// Describes a reflected FText member, building on the generic typed property and replacing its
// comparison, text export and import, and serialization with versions for texts.
class COREUOBJECT_API FTextProperty : public TProperty<FText, FProperty>
{
	DECLARE_FIELD(FTextProperty, FProperty)

public:
	using TProperty<FText, FProperty>::TProperty;
	virtual bool Identical(const void* A, const void* B, uint32 PortFlags = 0) const override;
	// The type name is fixed, so both arguments are ignored; the void casts keep the compiler from
	// warning about unused parameters.
	virtual FString GetCPPType(FString* ExtendedTypeText = nullptr, uint32 CPPExportFlags = 0) const override { (void)ExtendedTypeText; (void)CPPExportFlags; return TEXT("FText"); }
	virtual void ExportTextItem(FString& ValueStr, const void* PropertyValue, const void* DefaultValue, UObject* Parent, int32 PortFlags, UObject* ExportRootScope = nullptr) const override;
	virtual void SerializeItem(FArchive& Ar, void* Value, const void* Defaults = nullptr) const override;

protected:
	virtual const TCHAR* ImportText_Internal(const TCHAR* Buffer, void* Data, int32 PortFlags, UObject* OwnerObject, FOutputDevice* ErrorText) const override;
};
