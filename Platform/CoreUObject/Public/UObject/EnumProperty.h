// The property of a scoped enum, stored in its underlying integer.
#pragma once

#include "CoreMinimal.h"
#include "UObject/UnrealType.h"

/** A scoped enum stored in its underlying integer. */
class COREUOBJECT_API FEnumProperty : public FProperty
{
	DECLARE_FIELD(FEnumProperty, FProperty)

public:
	// Takes the numeric property that handles the stored integer along with the enum that names
	// its values.
	FEnumProperty(FFieldVariant InOwner, FName InName, EObjectFlags InObjectFlags, int32 InOffset, EPropertyFlags InFlags, UEnum* InEnum, FNumericProperty* InUnderlying);
	virtual ~FEnumProperty() override;

	FNumericProperty* GetUnderlyingProperty() const { return UnderlyingProp; }
	UEnum* GetEnum() const { return Enum; }

	// An enum value is laid out exactly like its integer, so the alignment is the underlying
	// property's: 1 for a uint8 enum, 4 for an int32 one. The pointer is used unchecked and must
	// be set before this is called.
	virtual int32 GetMinAlignment() const override { return UnderlyingProp->GetMinAlignment(); }
	virtual FString GetCPPType(FString* ExtendedTypeText = nullptr, uint32 CPPExportFlags = 0) const override;
	virtual bool SameType(const FProperty* Other) const override;
	virtual bool Identical(const void* A, const void* B, uint32 PortFlags = 0) const override;
	virtual void ExportTextItem(FString& ValueStr, const void* PropertyValue, const void* DefaultValue, UObject* Parent, int32 PortFlags, UObject* ExportRootScope = nullptr) const override;
	virtual void SerializeItem(FArchive& Ar, void* Value, const void* Defaults = nullptr) const override;

	FNumericProperty* UnderlyingProp;
	// Kept apart from UnderlyingProp because the integer property knows only the number's width
	// and sign, not the enumerator names.
	UEnum* Enum;

protected:
	virtual const TCHAR* ImportText_Internal(const TCHAR* Buffer, void* Data, int32 PortFlags, UObject* OwnerObject, FOutputDevice* ErrorText) const override;
};
