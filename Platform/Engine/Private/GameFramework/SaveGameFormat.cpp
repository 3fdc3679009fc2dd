#include "GameFramework/SaveGameFormat.h"
#include "GameFramework/SaveGame.h"
#include "UObject/Class.h"
#include "UObject/EnumProperty.h"
#include "UObject/UnrealType.h"
#include "UObject/Package.h"
#include "UObject/UObjectGlobals.h"
#include "Templates/UniquePtr.h"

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

	enum class EKind : uint8
	{
		Bool,
		Enum,
		Numeric,
		Name,
		Str,
		PlainStruct,
		Struct,
		Array,
		Set,
		Map,
		Text,
	};

	/** What the format needs to know of one property, worked out once per save or load. */
	struct FPropertyInfo
	{
		EKind Kind = EKind::Text;
		bool bSaveable = false;
		FString Name;
		// The type a tag records: a value is read back only into a property of the same type.
		FString TypeName;
		// The fewest bytes one value can take, so that a count can be checked before allocating.
		int64 MinimumBytes = 4;
		// The width of a number or an enumeration's number.
		int32 Width = 0;
		const UEnum* Enum = nullptr;
		const FNumericProperty* Number = nullptr;
		const UStruct* Struct = nullptr;
		const FProperty* Inner = nullptr;
		const FProperty* Value = nullptr;
	};

	/** The engine's immutable structs never change shape, so their fields go without tags. */
	bool IsPlain(const UStruct* Struct)
	{
		const UScriptStruct* Script = Cast<UScriptStruct>(Struct);
		return Script && (Script->StructFlags & STRUCT_Immutable) != 0;
	}

	class FLayout
	{
	public:
		const FPropertyInfo& Info(const FProperty* Property)
		{
			if (const TUniquePtr<FPropertyInfo>* Known = Properties.Find(Property))
			{
				return **Known;
			}
			// Held by pointer: describing one property describes its inner ones, and the references
			// handed out must survive the map growing.
			TUniquePtr<FPropertyInfo> Made = MakeUnique<FPropertyInfo>(Describe(Property));
			const FPropertyInfo& Result = *Made;
			Properties.Add(Property, MoveTemp(Made));
			return Result;
		}

		/** The saveable properties of a struct or class, in declaration order. */
		const TArray<const FProperty*>& Fields(const UStruct* Struct)
		{
			if (const TUniquePtr<TArray<const FProperty*>>* Known = StructFields.Find(Struct))
			{
				return **Known;
			}
			TUniquePtr<TArray<const FProperty*>> Made = MakeUnique<TArray<const FProperty*>>();
			for (TFieldIterator<FProperty> It(Struct); It; ++It)
			{
				if (Info(*It).bSaveable)
				{
					Made->Add(*It);
				}
			}
			const TArray<const FProperty*>& Result = *Made;
			StructFields.Add(Struct, MoveTemp(Made));
			return Result;
		}

	private:
		FPropertyInfo Describe(const FProperty* Property)
		{
			FPropertyInfo Out;
			Out.Name = Property->GetName();
			Out.TypeName = Property->GetClass()->GetName();
			Out.bSaveable = !Property->HasAnyPropertyFlags(CPF_Transient | CPF_Deprecated)
				&& !CastField<FDelegateProperty>(Property) && !CastField<FMulticastDelegateProperty>(Property) && !CastField<FInterfaceProperty>(Property);
			if (CastField<FBoolProperty>(Property))
			{
				Out.Kind = EKind::Bool;
				Out.MinimumBytes = 1;
			}
			else if (const FEnumProperty* EnumProperty = CastField<FEnumProperty>(Property))
			{
				Out.Kind = EKind::Enum;
				Out.Enum = EnumProperty->GetEnum();
				Out.Number = EnumProperty->GetUnderlyingProperty();
				Out.Width = Out.Number->ElementSize;
				Out.MinimumBytes = FMath::Max(1, Out.Width);
				Out.TypeName += TEXT("(") + Out.Number->GetClass()->GetName() + TEXT(")");
			}
			else if (const FNumericProperty* Numeric = CastField<FNumericProperty>(Property))
			{
				Out.Kind = EKind::Numeric;
				Out.Number = Numeric;
				Out.Enum = Numeric->GetIntPropertyEnum();
				Out.Width = Numeric->ElementSize;
				Out.MinimumBytes = FMath::Max(1, Out.Width);
			}
			else if (CastField<FNameProperty>(Property))
			{
				Out.Kind = EKind::Name;
			}
			else if (CastField<FStrProperty>(Property))
			{
				Out.Kind = EKind::Str;
			}
			else if (const FStructProperty* StructProperty = CastField<FStructProperty>(Property))
			{
				Out.Struct = StructProperty->Struct;
				Out.TypeName += TEXT("(") + Out.Struct->GetName() + TEXT(")");
				if (IsPlain(Out.Struct))
				{
					Out.Kind = EKind::PlainStruct;
					int64 Total = 0;
					for (const FProperty* Field : Fields(Out.Struct))
					{
						Total += Info(Field).MinimumBytes * Field->ArrayDim;
					}
					Out.MinimumBytes = FMath::Max<int64>(Total, 1);
				}
				else
				{
					Out.Kind = EKind::Struct;
				}
			}
			else if (const FArrayProperty* Array = CastField<FArrayProperty>(Property))
			{
				Out.Kind = EKind::Array;
				Out.Inner = Array->Inner;
				Out.bSaveable = Out.bSaveable && Info(Out.Inner).bSaveable;
				Out.TypeName += TEXT("(") + Info(Out.Inner).TypeName + TEXT(")");
			}
			else if (const FSetProperty* Set = CastField<FSetProperty>(Property))
			{
				Out.Kind = EKind::Set;
				Out.Inner = Set->ElementProp;
				Out.bSaveable = Out.bSaveable && Info(Out.Inner).bSaveable;
				Out.TypeName += TEXT("(") + Info(Out.Inner).TypeName + TEXT(")");
			}
			else if (const FMapProperty* Map = CastField<FMapProperty>(Property))
			{
				Out.Kind = EKind::Map;
				Out.Inner = Map->KeyProp;
				Out.Value = Map->ValueProp;
				Out.bSaveable = Out.bSaveable && Info(Out.Inner).bSaveable && Info(Out.Value).bSaveable;
				Out.TypeName += TEXT("(") + Info(Out.Inner).TypeName + TEXT(",") + Info(Out.Value).TypeName + TEXT(")");
			}
			if (Property->ArrayDim > 1)
			{
				Out.TypeName += FString::Printf(TEXT("[%d]"), Property->ArrayDim);
			}
			return Out;
		}

		TMap<const FProperty*, TUniquePtr<FPropertyInfo>> Properties;
		TMap<const UStruct*, TUniquePtr<TArray<const FProperty*>>> StructFields;
	};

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

	/** The signed number of Width little-endian bytes, for checking an enumeration's value. */
	int64 SignedNumber(const uint8* Bytes, int32 Width)
	{
		switch (Width)
		{
		case 1: { int8 V; std::memcpy(&V, Bytes, 1); return V; }
		case 2: { int16 V; std::memcpy(&V, Bytes, 2); return V; }
		case 4: { int32 V; std::memcpy(&V, Bytes, 4); return V; }
		default: { int64 V = 0; std::memcpy(&V, Bytes, (std::size_t)FMath::Clamp(Width, 0, 8)); return V; }
		}
	}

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
			const TArray<const FProperty*>& Fields = Layout.Fields(Type);
			Int32(Fields.Num());
			for (const FProperty* Property : Fields)
			{
				const FPropertyInfo& Info = Layout.Info(Property);
				String(Info.Name);
				String(Info.TypeName);
				const int32 SizeAt = Bytes.Num();
				Int32(0);
				for (int32 Index = 0; Index < Property->ArrayDim; ++Index)
				{
					Value(Property, Info, Property->ContainerPtrToValuePtr<void>(const_cast<void*>(Container), Index));
				}
				const int32 Size = Bytes.Num() - SizeAt - 4;
				std::memcpy(Bytes.GetData() + SizeAt, &Size, 4);
			}
		}

		void Value(const FProperty* Property, const FPropertyInfo& Info, void* Data)
		{
			switch (Info.Kind)
			{
			case EKind::Bool:
			{
				const uint8 Byte = *(const bool*)Data ? 1 : 0;
				Raw(&Byte, 1);
				break;
			}
			case EKind::Enum:
			case EKind::Numeric:
				Raw(Data, Info.Width);
				break;
			case EKind::Name:
				String(((const FName*)Data)->ToString());
				break;
			case EKind::Str:
				String(*(const FString*)Data);
				break;
			case EKind::PlainStruct:
				for (const FProperty* Field : Layout.Fields(Info.Struct))
				{
					const FPropertyInfo& FieldInfo = Layout.Info(Field);
					for (int32 Index = 0; Index < Field->ArrayDim; ++Index)
					{
						Value(Field, FieldInfo, Field->ContainerPtrToValuePtr<void>(Data, Index));
					}
				}
				break;
			case EKind::Struct:
				Struct(Info.Struct, Data);
				break;
			case EKind::Array:
			{
				FScriptArrayHelper Helper(CastFieldChecked<FArrayProperty>(Property), Data);
				const FPropertyInfo& InnerInfo = Layout.Info(Info.Inner);
				Int32(Helper.Num());
				for (int32 Index = 0; Index < Helper.Num(); ++Index)
				{
					Value(Info.Inner, InnerInfo, Helper.GetRawPtr(Index));
				}
				break;
			}
			case EKind::Set:
			{
				FScriptSetHelper Helper(CastFieldChecked<FSetProperty>(Property), Data);
				const FPropertyInfo& InnerInfo = Layout.Info(Info.Inner);
				Int32(Helper.Num());
				for (int32 Index = 0; Index < Helper.Num(); ++Index)
				{
					Value(Info.Inner, InnerInfo, Helper.GetElementPtr(Index));
				}
				break;
			}
			case EKind::Map:
			{
				FScriptMapHelper Helper(CastFieldChecked<FMapProperty>(Property), Data);
				const FPropertyInfo& KeyInfo = Layout.Info(Info.Inner);
				const FPropertyInfo& ValueInfo = Layout.Info(Info.Value);
				Int32(Helper.Num());
				for (int32 Index = 0; Index < Helper.Num(); ++Index)
				{
					Value(Info.Inner, KeyInfo, Helper.GetKeyPtr(Index));
					Value(Info.Value, ValueInfo, Helper.GetValuePtr(Index));
				}
				break;
			}
			case EKind::Text:
			{
				// References, soft paths and texts travel as their text form.
				FString Text;
				Property->ExportTextItem(Text, Data, nullptr, nullptr, PPF_None);
				String(Text);
				break;
			}
			}
		}

	private:
		TArray<uint8>& Bytes;
		FLayout Layout;
	};

	class FReader
	{
	public:
		FReader(const uint8* InData, int64 InSize) : Data(InData), End(InSize) {}

		int64 Left() const { return End - Pos; }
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
		/** The property a tag names: Expected when the name is its, else found by name. */
		bool TagProperty(const UStruct* Type, const FProperty* Expected, const FProperty*& OutProperty)
		{
			int32 Length = 0;
			if (!Int32(Length) || Length < 0 || (int64)Length > Left())
			{
				return Fail();
			}
			const TCHAR* Chars = (const TCHAR*)(Data + Pos);
			Pos += Length;
			if (Expected)
			{
				const FString& ExpectedName = Layout.Info(Expected).Name;
				if (ExpectedName.Len() == Length && std::memcmp(Chars, *ExpectedName, (std::size_t)Length) == 0)
				{
					OutProperty = Expected;
					return true;
				}
			}
			OutProperty = Type->FindPropertyByName(FName(*FString(Length, Chars)));
			return true;
		}

		/** A string compared in place, without making one. */
		bool StringEquals(const FString& Expected, bool& bOutEqual)
		{
			int32 Length = 0;
			if (!Int32(Length) || Length < 0 || (int64)Length > Left())
			{
				return Fail();
			}
			bOutEqual = Length == Expected.Len() && std::memcmp(Data + Pos, *Expected, (std::size_t)Length) == 0;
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
			const TArray<const FProperty*>& Fields = Layout.Fields(Type);
			for (int32 Tag = 0; Tag < Count; ++Tag)
			{
				// Tags come in declaration order unless the class changed; look there first.
				const FProperty* Property = nullptr;
				if (!TagProperty(Type, Tag < Fields.Num() ? Fields[Tag] : nullptr, Property))
				{
					return false;
				}
				const FPropertyInfo* Info = Property ? &Layout.Info(Property) : nullptr;
				bool bSameType = false;
				int32 Size = 0;
				if (Info && Info->bSaveable)
				{
					if (!StringEquals(Info->TypeName, bSameType))
					{
						return false;
					}
				}
				else
				{
					FString Ignored;
					if (!String(Ignored))
					{
						return false;
					}
				}
				if (!Int32(Size) || Size < 0 || (int64)Size > Left())
				{
					return Fail();
				}
				const int64 TagEnd = Pos + Size;
				if (bSameType)
				{
					const int64 OuterEnd = End;
					End = TagEnd;
					for (int32 Index = 0; Index < Property->ArrayDim && !bError; ++Index)
					{
						Value(Property, *Info, Property->ContainerPtrToValuePtr<void>(Container, Index));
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

		bool Count(const FPropertyInfo& Element, int32& Out)
		{
			if (!Int32(Out) || Out < 0 || (int64)Out > Left() / Element.MinimumBytes)
			{
				return Fail();
			}
			return true;
		}

		bool Value(const FProperty* Property, const FPropertyInfo& Info, void* Out)
		{
			switch (Info.Kind)
			{
			case EKind::Bool:
			{
				uint8 Byte = 0;
				if (!Raw(&Byte, 1) || Byte > 1)
				{
					return Fail();
				}
				*(bool*)Out = Byte != 0;
				return true;
			}
			case EKind::Enum:
			case EKind::Numeric:
			{
				uint8 Bytes[16] = {};
				if (Info.Width > (int32)sizeof(Bytes) || !Raw(Bytes, Info.Width))
				{
					return Fail();
				}
				// A number outside its enumeration would reach code that indexes by it.
				if (Info.Enum && !Info.Enum->IsValidEnumValue(SignedNumber(Bytes, Info.Width)))
				{
					return Fail();
				}
				std::memcpy(Out, Bytes, (std::size_t)Info.Width);
				return true;
			}
			case EKind::Name:
			{
				FString Text;
				if (!String(Text))
				{
					return false;
				}
				*(FName*)Out = FName(*Text);
				return true;
			}
			case EKind::Str:
				return String(*(FString*)Out);
			case EKind::PlainStruct:
				for (const FProperty* Field : Layout.Fields(Info.Struct))
				{
					const FPropertyInfo& FieldInfo = Layout.Info(Field);
					for (int32 Index = 0; Index < Field->ArrayDim; ++Index)
					{
						if (!Value(Field, FieldInfo, Field->ContainerPtrToValuePtr<void>(Out, Index)))
						{
							return false;
						}
					}
				}
				return true;
			case EKind::Struct:
				return Struct(Info.Struct, Out);
			case EKind::Array:
			{
				FScriptArrayHelper Helper(CastFieldChecked<FArrayProperty>(Property), Out);
				const FPropertyInfo& InnerInfo = Layout.Info(Info.Inner);
				int32 Num = 0;
				if (!Count(InnerInfo, Num))
				{
					return false;
				}
				Helper.EmptyValues(Num);
				Helper.AddValues(Num);
				for (int32 Index = 0; Index < Num; ++Index)
				{
					if (!Value(Info.Inner, InnerInfo, Helper.GetRawPtr(Index)))
					{
						return false;
					}
				}
				return true;
			}
			case EKind::Set:
			{
				const FSetProperty* Set = CastFieldChecked<FSetProperty>(Property);
				const FPropertyInfo& InnerInfo = Layout.Info(Info.Inner);
				int32 Num = 0;
				if (!Count(InnerInfo, Num))
				{
					return false;
				}
				Set->Ops->Empty(Out);
				for (int32 Index = 0; Index < Num; ++Index)
				{
					FScratchValue Element(Info.Inner);
					if (!Value(Info.Inner, InnerInfo, Element.Get()))
					{
						return false;
					}
					Set->Ops->Add(Out, Element.Get());
				}
				return true;
			}
			case EKind::Map:
			{
				const FMapProperty* Map = CastFieldChecked<FMapProperty>(Property);
				const FPropertyInfo& KeyInfo = Layout.Info(Info.Inner);
				const FPropertyInfo& ValueInfo = Layout.Info(Info.Value);
				int32 Num = 0;
				if (!Count(KeyInfo, Num))
				{
					return false;
				}
				Map->Ops->Empty(Out);
				for (int32 Index = 0; Index < Num; ++Index)
				{
					FScratchValue Key(Info.Inner);
					if (!Value(Info.Inner, KeyInfo, Key.Get()) || !Value(Info.Value, ValueInfo, Map->Ops->FindOrAdd(Out, Key.Get())))
					{
						return false;
					}
				}
				return true;
			}
			case EKind::Text:
			{
				FString Text;
				if (!String(Text))
				{
					return false;
				}
				// A reference that no longer resolves reads as none, as a missing asset does.
				Property->ImportText(*Text, Out, PPF_None, nullptr);
				return true;
			}
			}
			return Fail();
		}

	private:
		FLayout Layout;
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
