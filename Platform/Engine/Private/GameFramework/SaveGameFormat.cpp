#include "GameFramework/SaveGameFormat.h"
#include "GameFramework/SaveGame.h"
#include "UObject/Class.h"
#include "UObject/EnumProperty.h"
#include "UObject/UnrealType.h"
#include "UObject/Package.h"
#include "UObject/UObjectGlobals.h"

#include <cstring>
#include <new>

// Layout, all little-endian:
//   file    = "GVAS" int32:version string:classpath struct
//   struct  = int32:count tag*count
//   tag     = string:name string:type int32:size value   (value is exactly size bytes)
//   value   = bool: 1 byte; numbers and enums: their native width; names, strings, references and
//             soft paths: string; struct: struct, or for the engine's immutable math structs
//             (vectors, rotations, transforms) their fields' values in order, untagged;
//             array and set: int32:count value*count;
//             map: int32:count (key value)*count; a fixed-size C array: its elements one after another
//   string  = int32:bytes UTF-8 bytes (no terminator)
// Every length and count is checked against the bytes left in the enclosing tag before anything is
// allocated, so a damaged file costs at most a few times its own size.

namespace SaveGameFormat
{
namespace
{
	const uint8 FileTag[4] = { 'G', 'V', 'A', 'S' };

	bool IsSaveable(const FProperty* Property)
	{
		if (!Property || Property->HasAnyPropertyFlags(CPF_Transient | CPF_Deprecated))
		{
			return false;
		}
		if (CastField<FDelegateProperty>(Property) || CastField<FMulticastDelegateProperty>(Property) || CastField<FInterfaceProperty>(Property))
		{
			return false;
		}
		if (const FArrayProperty* Array = CastField<FArrayProperty>(Property))
		{
			return IsSaveable(Array->Inner);
		}
		if (const FSetProperty* Set = CastField<FSetProperty>(Property))
		{
			return IsSaveable(Set->ElementProp);
		}
		if (const FMapProperty* Map = CastField<FMapProperty>(Property))
		{
			return IsSaveable(Map->KeyProp) && IsSaveable(Map->ValueProp);
		}
		return true;
	}

	FString MakeTypeName(const FProperty* Property);

	/** The type a tag records: a value is read back only into a property of the same type. */
	using FTypeNames = TMap<const FProperty*, FString>;
	const FString& TypeName(FTypeNames& Known, const FProperty* Property)
	{
		if (const FString* Found = Known.Find(Property))
		{
			return *Found;
		}
		return Known.Add(Property, MakeTypeName(Property));
	}

	FString MakeTypeName(const FProperty* Property)
	{
		FString Name = Property->GetClass()->GetName();
		if (const FStructProperty* Struct = CastField<FStructProperty>(Property))
		{
			return Name + TEXT("(") + Struct->Struct->GetName() + TEXT(")");
		}
		if (const FEnumProperty* Enum = CastField<FEnumProperty>(Property))
		{
			return Name + TEXT("(") + Enum->GetUnderlyingProperty()->GetClass()->GetName() + TEXT(")");
		}
		if (const FArrayProperty* Array = CastField<FArrayProperty>(Property))
		{
			return Name + TEXT("(") + MakeTypeName(Array->Inner) + TEXT(")");
		}
		if (const FSetProperty* Set = CastField<FSetProperty>(Property))
		{
			return Name + TEXT("(") + MakeTypeName(Set->ElementProp) + TEXT(")");
		}
		if (const FMapProperty* Map = CastField<FMapProperty>(Property))
		{
			return Name + TEXT("(") + MakeTypeName(Map->KeyProp) + TEXT(",") + MakeTypeName(Map->ValueProp) + TEXT(")");
		}
		if (Property->ArrayDim > 1)
		{
			return Name + FString::Printf(TEXT("[%d]"), Property->ArrayDim);
		}
		return Name;
	}

	/** The engine's immutable structs never change shape, so their fields go without tags. */
	bool IsPlain(const UStruct* Struct)
	{
		const UScriptStruct* Script = Cast<UScriptStruct>(Struct);
		return Script && (Script->StructFlags & STRUCT_Immutable) != 0;
	}

	int64 MinimumBytes(const FProperty* Property);

	int64 PlainBytes(const UStruct* Struct)
	{
		int64 Total = 0;
		for (TFieldIterator<FProperty> It(Struct); It; ++It)
		{
			if (IsSaveable(*It))
			{
				Total += MinimumBytes(*It) * It->ArrayDim;
			}
		}
		return FMath::Max<int64>(Total, 1);
	}

	/** The fewest bytes one element can take, so that a count can be checked before allocating. */
	int64 MinimumBytes(const FProperty* Property)
	{
		if (const FStructProperty* Struct = CastField<FStructProperty>(Property))
		{
			return IsPlain(Struct->Struct) ? PlainBytes(Struct->Struct) : 4;
		}
		if (CastField<FBoolProperty>(Property))
		{
			return 1;
		}
		if (const FEnumProperty* Enum = CastField<FEnumProperty>(Property))
		{
			return FMath::Max(1, Enum->GetUnderlyingProperty()->ElementSize);
		}
		if (CastField<FNumericProperty>(Property))
		{
			return FMath::Max(1, Property->ElementSize);
		}
		return 4;
	}

	/** A value of a property's type outside any container, for set elements and map keys. */
	class FScratchValue
	{
	public:
		explicit FScratchValue(const FProperty* InProperty)
			: Property(InProperty)
			, Alignment((std::size_t)FMath::Max(1, InProperty->GetMinAlignment()))
		{
			Memory = ::operator new((std::size_t)FMath::Max(1, Property->ElementSize), std::align_val_t(Alignment));
			std::memset(Memory, 0, (std::size_t)FMath::Max(1, Property->ElementSize));
			Property->InitializeValue(Memory);
		}
		~FScratchValue()
		{
			Property->DestroyValue(Memory);
			::operator delete(Memory, std::align_val_t(Alignment));
		}
		FScratchValue(const FScratchValue&) = delete;
		FScratchValue& operator=(const FScratchValue&) = delete;

		void* Get() const { return Memory; }

	private:
		const FProperty* Property;
		std::size_t Alignment;
		void* Memory = nullptr;
	};

	class FWriter
	{
	public:
		explicit FWriter(TArray<uint8>& InBytes) : Bytes(InBytes) {}

		void Raw(const void* Data, int32 Length)
		{
			if (Length > 0)
			{
				const int32 At = Bytes.AddUninitialized(Length);
				std::memcpy(Bytes.GetData() + At, Data, (std::size_t)Length);
			}
		}
		void Int32(int32 Value) { Raw(&Value, 4); }
		void String(const FString& Value)
		{
			const int32 Length = Value.Len();
			Int32(Length);
			Raw(*Value, Length);
		}

		void Struct(const UStruct* Type, const void* Container)
		{
			const int32 CountAt = Bytes.Num();
			Int32(0);
			int32 Count = 0;
			for (TFieldIterator<FProperty> It(Type); It; ++It)
			{
				const FProperty* Property = *It;
				if (!IsSaveable(Property))
				{
					continue;
				}
				String(Property->GetName());
				String(TypeName(TypeNames, Property));
				const int32 SizeAt = Bytes.Num();
				Int32(0);
				for (int32 Index = 0; Index < Property->ArrayDim; ++Index)
				{
					Value(Property, Property->ContainerPtrToValuePtr<void>(const_cast<void*>(Container), Index));
				}
				const int32 Size = Bytes.Num() - SizeAt - 4;
				std::memcpy(Bytes.GetData() + SizeAt, &Size, 4);
				++Count;
			}
			std::memcpy(Bytes.GetData() + CountAt, &Count, 4);
		}

		void Value(const FProperty* Property, void* Data)
		{
			if (CastField<FBoolProperty>(Property))
			{
				const uint8 Byte = *(const bool*)Data ? 1 : 0;
				Raw(&Byte, 1);
			}
			else if (const FEnumProperty* Enum = CastField<FEnumProperty>(Property))
			{
				Raw(Data, Enum->GetUnderlyingProperty()->ElementSize);
			}
			else if (CastField<FNumericProperty>(Property))
			{
				Raw(Data, Property->ElementSize);
			}
			else if (CastField<FNameProperty>(Property))
			{
				String(((const FName*)Data)->ToString());
			}
			else if (CastField<FStrProperty>(Property))
			{
				String(*(const FString*)Data);
			}
			else if (const FStructProperty* StructProperty = CastField<FStructProperty>(Property))
			{
				if (IsPlain(StructProperty->Struct))
				{
					for (TFieldIterator<FProperty> It(StructProperty->Struct); It; ++It)
					{
						for (int32 Index = 0; IsSaveable(*It) && Index < It->ArrayDim; ++Index)
						{
							Value(*It, It->ContainerPtrToValuePtr<void>(Data, Index));
						}
					}
				}
				else
				{
					Struct(StructProperty->Struct, Data);
				}
			}
			else if (const FArrayProperty* Array = CastField<FArrayProperty>(Property))
			{
				FScriptArrayHelper Helper(Array, Data);
				Int32(Helper.Num());
				for (int32 Index = 0; Index < Helper.Num(); ++Index)
				{
					Value(Array->Inner, Helper.GetRawPtr(Index));
				}
			}
			else if (const FSetProperty* Set = CastField<FSetProperty>(Property))
			{
				FScriptSetHelper Helper(Set, Data);
				Int32(Helper.Num());
				for (int32 Index = 0; Index < Helper.Num(); ++Index)
				{
					Value(Set->ElementProp, Helper.GetElementPtr(Index));
				}
			}
			else if (const FMapProperty* Map = CastField<FMapProperty>(Property))
			{
				FScriptMapHelper Helper(Map, Data);
				Int32(Helper.Num());
				for (int32 Index = 0; Index < Helper.Num(); ++Index)
				{
					Value(Map->KeyProp, Helper.GetKeyPtr(Index));
					Value(Map->ValueProp, Helper.GetValuePtr(Index));
				}
			}
			else
			{
				// References, soft paths and texts travel as their text form.
				FString Text;
				Property->ExportTextItem(Text, Data, nullptr, nullptr, PPF_None);
				String(Text);
			}
		}

	private:
		TArray<uint8>& Bytes;
		FTypeNames TypeNames;
	};

	class FReader
	{
	public:
		FReader(const uint8* InData, int64 InSize) : Data(InData), End(InSize) {}

		bool IsError() const { return bError; }
		int64 Left() const { return End - Pos; }
		int64 Tell() const { return Pos; }
		bool Fail() { bError = true; return false; }

		bool Raw(void* Out, int64 Length)
		{
			if (bError || Length < 0 || Length > Left())
			{
				return Fail();
			}
			if (Length > 0)
			{
				std::memcpy(Out, Data + Pos, (std::size_t)Length);
			}
			Pos += Length;
			return true;
		}
		bool Int32(int32& Out) { return Raw(&Out, 4); }
		bool String(FString& Out)
		{
			int32 Length = 0;
			if (!Int32(Length) || Length < 0 || (int64)Length > Left())
			{
				return Fail();
			}
			Out = FString(Length, (const TCHAR*)(Data + Pos));
			Pos += Length;
			return true;
		}

		bool Struct(const UStruct* Type, void* Container)
		{
			int32 Count = 0;
			// A tag takes at least its two string lengths and its size.
			if (!Int32(Count) || Count < 0 || (int64)Count > Left() / 12)
			{
				return Fail();
			}
			for (int32 Tag = 0; Tag < Count; ++Tag)
			{
				FString Name;
				FString Type_;
				int32 Size = 0;
				if (!String(Name) || !String(Type_) || !Int32(Size) || Size < 0 || (int64)Size > Left())
				{
					return Fail();
				}
				const int64 TagEnd = Pos + Size;
				const FProperty* Property = Type->FindPropertyByName(FName(*Name));
				if (Property && IsSaveable(Property) && TypeName(TypeNames, Property) == Type_)
				{
					const int64 OuterEnd = End;
					End = TagEnd;
					for (int32 Index = 0; Index < Property->ArrayDim && !bError; ++Index)
					{
						Value(Property, Property->ContainerPtrToValuePtr<void>(Container, Index));
					}
					const bool bFilled = !bError && Pos == TagEnd;
					End = OuterEnd;
					if (!bFilled)
					{
						return Fail();
					}
				}
				// Unknown or retyped properties are stepped over; the class's default stays.
				Pos = TagEnd;
			}
			return true;
		}

		bool Count(const FProperty* Element, int32& Out)
		{
			if (!Int32(Out) || Out < 0 || (int64)Out > Left() / MinimumBytes(Element))
			{
				return Fail();
			}
			return true;
		}

		/** A number outside its enumeration would reach code that indexes by it. */
		bool EnumValue(const UEnum* Enum, int64 Number)
		{
			return Enum->IsValidEnumValue(Number) || Fail();
		}

		bool Value(const FProperty* Property, void* Out)
		{
			if (CastField<FBoolProperty>(Property))
			{
				uint8 Byte = 0;
				if (!Raw(&Byte, 1) || Byte > 1)
				{
					return Fail();
				}
				*(bool*)Out = Byte != 0;
				return true;
			}
			if (const FEnumProperty* Enum = CastField<FEnumProperty>(Property))
			{
				const FNumericProperty* Underlying = Enum->GetUnderlyingProperty();
				FScratchValue Scratch(Underlying);
				if (!Raw(Scratch.Get(), Underlying->ElementSize) || !EnumValue(Enum->GetEnum(), Underlying->GetSignedIntPropertyValue(Scratch.Get())))
				{
					return Fail();
				}
				std::memcpy(Out, Scratch.Get(), (std::size_t)Underlying->ElementSize);
				return true;
			}
			if (const FNumericProperty* Numeric = CastField<FNumericProperty>(Property))
			{
				FScratchValue Scratch(Numeric);
				const UEnum* Enum = Numeric->GetIntPropertyEnum();
				if (!Raw(Scratch.Get(), Numeric->ElementSize) || (Enum && !EnumValue(Enum, Numeric->GetSignedIntPropertyValue(Scratch.Get()))))
				{
					return Fail();
				}
				std::memcpy(Out, Scratch.Get(), (std::size_t)Numeric->ElementSize);
				return true;
			}
			if (CastField<FNameProperty>(Property))
			{
				FString Text;
				if (!String(Text))
				{
					return false;
				}
				*(FName*)Out = FName(*Text);
				return true;
			}
			if (CastField<FStrProperty>(Property))
			{
				return String(*(FString*)Out);
			}
			if (const FStructProperty* StructProperty = CastField<FStructProperty>(Property))
			{
				if (!IsPlain(StructProperty->Struct))
				{
					return Struct(StructProperty->Struct, Out);
				}
				for (TFieldIterator<FProperty> It(StructProperty->Struct); It; ++It)
				{
					for (int32 Index = 0; IsSaveable(*It) && Index < It->ArrayDim; ++Index)
					{
						if (!Value(*It, It->ContainerPtrToValuePtr<void>(Out, Index)))
						{
							return false;
						}
					}
				}
				return true;
			}
			if (const FArrayProperty* Array = CastField<FArrayProperty>(Property))
			{
				FScriptArrayHelper Helper(Array, Out);
				int32 Num = 0;
				if (!Count(Array->Inner, Num))
				{
					return false;
				}
				Helper.EmptyValues(Num);
				Helper.AddValues(Num);
				for (int32 Index = 0; Index < Num; ++Index)
				{
					if (!Value(Array->Inner, Helper.GetRawPtr(Index)))
					{
						return false;
					}
				}
				return true;
			}
			if (const FSetProperty* Set = CastField<FSetProperty>(Property))
			{
				int32 Num = 0;
				if (!Count(Set->ElementProp, Num))
				{
					return false;
				}
				Set->Ops->Empty(Out);
				for (int32 Index = 0; Index < Num; ++Index)
				{
					FScratchValue Element(Set->ElementProp);
					if (!Value(Set->ElementProp, Element.Get()))
					{
						return false;
					}
					Set->Ops->Add(Out, Element.Get());
				}
				return true;
			}
			if (const FMapProperty* Map = CastField<FMapProperty>(Property))
			{
				int32 Num = 0;
				if (!Count(Map->KeyProp, Num))
				{
					return false;
				}
				Map->Ops->Empty(Out);
				for (int32 Index = 0; Index < Num; ++Index)
				{
					FScratchValue Key(Map->KeyProp);
					if (!Value(Map->KeyProp, Key.Get()) || !Value(Map->ValueProp, Map->Ops->FindOrAdd(Out, Key.Get())))
					{
						return false;
					}
				}
				return true;
			}
			FString Text;
			if (!String(Text))
			{
				return false;
			}
			// A reference that no longer resolves reads as none, as a missing asset does.
			Property->ImportText(*Text, Out, PPF_None, nullptr);
			return true;
		}

	private:
		FTypeNames TypeNames;
		const uint8* Data;
		int64 Pos = 0;
		int64 End;
		bool bError = false;
	};

	/** Only a loaded class that can make a save game may be named by a file. */
	UClass* FindSaveGameClass(const FString& Path)
	{
		if (Path.IsEmpty())
		{
			return nullptr;
		}
		UClass* Class = Cast<UClass>(StaticFindObject(UClass::StaticClass(), nullptr, *Path));
		if (!Class || Class->IsPendingKill() || !Class->IsChildOf(USaveGame::StaticClass()) || Class->HasAnyClassFlags(CLASS_Abstract))
		{
			return nullptr;
		}
		return Class;
	}
}

bool Write(const USaveGame* Object, TArray<uint8>& OutBytes)
{
	OutBytes.Reset();
	if (!Object || Object->IsPendingKill())
	{
		return false;
	}
	FWriter Writer(OutBytes);
	Writer.Raw(FileTag, 4);
	Writer.Int32(CurrentVersion);
	Writer.String(Object->GetClass()->GetPathName());
	Writer.Struct(Object->GetClass(), Object);
	return true;
}

USaveGame* Read(const TArray<uint8>& Bytes)
{
	FReader Reader(Bytes.GetData(), Bytes.Num());
	uint8 Tag[4] = {};
	int32 Version = 0;
	FString ClassPath;
	if (!Reader.Raw(Tag, 4) || std::memcmp(Tag, FileTag, 4) != 0 || !Reader.Int32(Version) || Version < 1 || Version > CurrentVersion || !Reader.String(ClassPath))
	{
		return nullptr;
	}
	UClass* Class = FindSaveGameClass(ClassPath);
	if (!Class)
	{
		return nullptr;
	}
	USaveGame* Object = NewObject<USaveGame>(GetTransientPackage(), Class);
	if (!Object)
	{
		return nullptr;
	}
	if (!Reader.Struct(Class, Object) || Reader.Left() != 0)
	{
		// Nothing half-read is handed out.
		Object->MarkPendingKill();
		return nullptr;
	}
	return Object;
}
}
