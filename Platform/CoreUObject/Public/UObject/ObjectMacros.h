// The declaration macros read by the header tool, the flag sets of the reflection system and the
// class-body macros the generated headers expand to.
#pragma once

#include "CoreMinimal.h"

#include <cstddef>
#include <new>
#include <type_traits>

// The header tool reads declarations that the compiler must never see (the core structs of
// NoExportTypes.h) behind "#if !CPP".
#ifndef CPP
#define CPP 1
#endif

#ifndef STRUCT_OFFSET
// The guard around it lets a definition made before this header win, as with ENUM_CLASS_FLAGS
// below.
#define STRUCT_OFFSET(Struct, Member) offsetof(Struct, Member)
#endif

#ifndef ENUM_CLASS_FLAGS
// Gives an enum bit operators that return the enum itself. Without them, combining two values of a
// plain enum yields an integer that does not convert back, and a scoped enum has no such operators
// at all. The work is done in the underlying type and cast back. operator! is true when no bit is
// set, and operator~ also sets bits that have no name, which is harmless when the result is used
// as a mask, as in UObject::ClearFlags.
#define ENUM_CLASS_FLAGS(Enum) \
	inline constexpr Enum& operator|=(Enum& A, Enum B) { return A = (Enum)((__underlying_type(Enum))A | (__underlying_type(Enum))B); } \
	inline constexpr Enum& operator&=(Enum& A, Enum B) { return A = (Enum)((__underlying_type(Enum))A & (__underlying_type(Enum))B); } \
	inline constexpr Enum& operator^=(Enum& A, Enum B) { return A = (Enum)((__underlying_type(Enum))A ^ (__underlying_type(Enum))B); } \
	inline constexpr Enum operator|(Enum A, Enum B) { return (Enum)((__underlying_type(Enum))A | (__underlying_type(Enum))B); } \
	inline constexpr Enum operator&(Enum A, Enum B) { return (Enum)((__underlying_type(Enum))A & (__underlying_type(Enum))B); } \
	inline constexpr Enum operator^(Enum A, Enum B) { return (Enum)((__underlying_type(Enum))A ^ (__underlying_type(Enum))B); } \
	inline constexpr bool operator!(Enum E) { return !(__underlying_type(Enum))E; } \
	inline constexpr Enum operator~(Enum E) { return (Enum)~(__underlying_type(Enum))E; }
#endif

// Forward declarations are enough because this header uses these types through pointers and
// references; the macros that reach into them need the full definitions where they are expanded.
class UObject;
class UClass;
class UScriptStruct;
class UEnum;
class UFunction;
class UPackage;
class FObjectInitializer;

// ---- the markers the header tool reads; the compiler sees nothing of them

#define UCLASS(...)
// The markers accept any arguments and expand to nothing, so the compiler does not check the
// specifiers written inside them.
#define UINTERFACE(...)
#define USTRUCT(...)
#define UENUM(...)
#define UPROPERTY(...)
#define UFUNCTION(...)
#define UMETA(...)
#define UPARAM(...)
#define UDELEGATE(...)

// Two levels are needed because ## pastes its operands unexpanded. The outer macro expands
// CURRENT_FILE_ID and __LINE__ first; pasting directly would join those two names themselves
// instead of their values.
#define BODY_MACRO_COMBINE_INNER(A, B, C, D) A##B##C##D
#define BODY_MACRO_COMBINE(A, B, C, D) BODY_MACRO_COMBINE_INNER(A, B, C, D)

#define GENERATED_BODY(...) BODY_MACRO_COMBINE(CURRENT_FILE_ID, _, __LINE__, _GENERATED_BODY)
#define GENERATED_USTRUCT_BODY(...) BODY_MACRO_COMBINE(CURRENT_FILE_ID, _, __LINE__, _GENERATED_BODY)
// The legacy markers differ in the suffix alone, which selects another macro at the same file and
// line.
#define GENERATED_UCLASS_BODY(...) BODY_MACRO_COMBINE(CURRENT_FILE_ID, _, __LINE__, _GENERATED_BODY_LEGACY)
#define GENERATED_UINTERFACE_BODY(...) BODY_MACRO_COMBINE(CURRENT_FILE_ID, _, __LINE__, _GENERATED_BODY_LEGACY)
#define GENERATED_IINTERFACE_BODY(...) BODY_MACRO_COMBINE(CURRENT_FILE_ID, _, __LINE__, _GENERATED_BODY_LEGACY)

// ---- the accessors the generated headers specialise

template <typename T> UClass* StaticClass();
// Declared without a body: for a type that has no specialisation the call compiles but fails at
// link time.
template <typename T> UScriptStruct* StaticStruct();
template <typename T> UEnum* StaticEnum();

// ---- object flags

enum EObjectFlags : uint32
{
	// Each flag is a single bit, and together they fill bits 0 to 29, exactly the range
	// RF_AllFlags covers. A flag added at 0x40000000 would fall outside that mask until the mask
	// is widened.
	RF_NoFlags = 0x00000000,
	RF_Public = 0x00000001,
	RF_Standalone = 0x00000002,
	RF_MarkAsNative = 0x00000004,
	RF_Transactional = 0x00000008,
	// This bit and the next, 0x30 together, are the default mask of UObject::IsTemplate.
	RF_ClassDefaultObject = 0x00000010,
	RF_ArchetypeObject = 0x00000020,
	RF_Transient = 0x00000040,
	RF_MarkAsRootSet = 0x00000080,
	RF_TagGarbageTemp = 0x00000100,
	RF_NeedInitialization = 0x00000200,
	RF_NeedLoad = 0x00000400,
	RF_KeepForCooker = 0x00000800,
	RF_NeedPostLoad = 0x00001000,
	RF_NeedPostLoadSubobjects = 0x00002000,
	RF_NewerVersionExists = 0x00004000,
	RF_BeginDestroyed = 0x00008000,
	RF_FinishDestroyed = 0x00010000,
	RF_BeingRegenerated = 0x00020000,
	RF_DefaultSubObject = 0x00040000,
	RF_WasLoaded = 0x00080000,
	RF_TextExportTransient = 0x00100000,
	RF_LoadCompleted = 0x00200000,
	RF_InheritableComponentTemplate = 0x00400000,
	RF_DuplicateTransient = 0x00800000,
	RF_StrongRefOnFrame = 0x01000000,
	RF_NonPIEDuplicateTransient = 0x02000000,
	RF_Dynamic = 0x04000000,
	RF_WillBeLoaded = 0x08000000,
	RF_HasExternalPackage = 0x10000000,
	// Pending kill lives in the object array's item flags in the engine; here it is a flag too.
	RF_PendingKill = 0x20000000,
};
// UObject::SetFlags and ClearFlags rely on these operators; with a plain enum, their compound
// assignments would not compile.
ENUM_CLASS_FLAGS(EObjectFlags)

#define RF_AllFlags ((EObjectFlags)0x3fffffff)

// ---- class flags

enum EClassFlags : uint32
{
	// All 32 bits are taken, up to 0x80000000, so another flag needs a wider type, and the uint32
	// fields and casts that carry these flags would have to follow.
	CLASS_None = 0x00000000u,
	// Not part of CLASS_Inherit, so a concrete subclass of an abstract class does not become
	// abstract through that mask.
	CLASS_Abstract = 0x00000001u,
	CLASS_DefaultConfig = 0x00000002u,
	CLASS_Config = 0x00000004u,
	CLASS_Transient = 0x00000008u,
	CLASS_Parsed = 0x00000010u,
	CLASS_MatchedSerializers = 0x00000020u,
	CLASS_ProjectUserConfig = 0x00000040u,
	// COMPILED_IN_FLAGS adds this bit to whatever flags it is given; CLASS_Inherit leaves it out.
	CLASS_Native = 0x00000080u,
	CLASS_NoExport = 0x00000100u,
	CLASS_NotPlaceable = 0x00000200u,
	CLASS_PerObjectConfig = 0x00000400u,
	CLASS_ReplicationDataIsSetUp = 0x00000800u,
	CLASS_EditInlineNew = 0x00001000u,
	CLASS_CollapseCategories = 0x00002000u,
	CLASS_Interface = 0x00004000u,
	CLASS_CustomConstructor = 0x00008000u,
	CLASS_Const = 0x00010000u,
	CLASS_LayoutChanging = 0x00020000u,
	CLASS_CompiledFromBlueprint = 0x00040000u,
	CLASS_MinimalAPI = 0x00080000u,
	CLASS_RequiredAPI = 0x00100000u,
	CLASS_DefaultToInstanced = 0x00200000u,
	CLASS_TokenStreamAssembled = 0x00400000u,
	CLASS_HasInstancedReference = 0x00800000u,
	CLASS_Hidden = 0x01000000u,
	CLASS_Deprecated = 0x02000000u,
	CLASS_HideDropDown = 0x04000000u,
	CLASS_GlobalUserConfig = 0x08000000u,
	CLASS_Intrinsic = 0x10000000u,
	CLASS_Constructed = 0x20000000u,
	CLASS_ConfigDoNotCheckDefaults = 0x40000000u,
	CLASS_NewerVersionExists = 0x80000000u,
};
ENUM_CLASS_FLAGS(EClassFlags)

// What a subclass inherits from its super class when it is linked.
#define CLASS_Inherit ((EClassFlags)(CLASS_Transient | CLASS_Config | CLASS_ProjectUserConfig | CLASS_PerObjectConfig | CLASS_ConfigDoNotCheckDefaults | CLASS_NotPlaceable | CLASS_Const | CLASS_HasInstancedReference | CLASS_Deprecated | CLASS_DefaultToInstanced | CLASS_GlobalUserConfig))

#define COMPILED_IN_FLAGS(TStaticFlags) ((uint32)(TStaticFlags) | (uint32)CLASS_Native)

enum EClassCastFlags : uint64
{
	CASTCLASS_None = 0x0000000000000000ull,
};

// ---- property flags

enum EPropertyFlags : uint64
{
	// The values need 64 bits, hence the ull suffixes. They are not consecutive: 0x1000, 0x8000
	// and 0x100000, for example, have no name here, so check a value against the whole list before
	// adding one.
	CPF_None = 0,
	CPF_Edit = 0x0000000000000001ull,
	CPF_ConstParm = 0x0000000000000002ull,
	CPF_BlueprintVisible = 0x0000000000000004ull,
	CPF_ExportObject = 0x0000000000000008ull,
	CPF_BlueprintReadOnly = 0x0000000000000010ull,
	CPF_Net = 0x0000000000000020ull,
	CPF_EditFixedSize = 0x0000000000000040ull,
	// The parameter bits combine: CPF_Parm, CPF_OutParm and CPF_ReturnParm together give 0x580, so
	// test for single bits and do not compare the whole value.
	CPF_Parm = 0x0000000000000080ull,
	CPF_OutParm = 0x0000000000000100ull,
	CPF_ZeroConstructor = 0x0000000000000200ull,
	CPF_ReturnParm = 0x0000000000000400ull,
	CPF_DisableEditOnTemplate = 0x0000000000000800ull,
	CPF_Transient = 0x0000000000002000ull,
	CPF_Config = 0x0000000000004000ull,
	CPF_DisableEditOnInstance = 0x0000000000010000ull,
	CPF_EditConst = 0x0000000000020000ull,
	CPF_GlobalConfig = 0x0000000000040000ull,
	CPF_InstancedReference = 0x0000000000080000ull,
	CPF_DuplicateTransient = 0x0000000000200000ull,
	CPF_SaveGame = 0x0000000001000000ull,
	CPF_NoClear = 0x0000000002000000ull,
	CPF_ReferenceParm = 0x0000000008000000ull,
	CPF_BlueprintAssignable = 0x0000000010000000ull,
	CPF_Deprecated = 0x0000000020000000ull,
	CPF_IsPlainOldData = 0x0000000040000000ull,
	CPF_RepSkip = 0x0000000080000000ull,
	CPF_RepNotify = 0x0000000100000000ull,
	CPF_Interp = 0x0000000200000000ull,
	CPF_NonTransactional = 0x0000000400000000ull,
	CPF_EditorOnly = 0x0000000800000000ull,
	CPF_NoDestructor = 0x0000001000000000ull,
	CPF_AutoWeak = 0x0000004000000000ull,
	CPF_ContainsInstancedReference = 0x0000008000000000ull,
	CPF_AssetRegistrySearchable = 0x0000010000000000ull,
	CPF_SimpleDisplay = 0x0000020000000000ull,
	CPF_AdvancedDisplay = 0x0000040000000000ull,
	CPF_Protected = 0x0000080000000000ull,
	CPF_BlueprintCallable = 0x0000100000000000ull,
	CPF_BlueprintAuthorityOnly = 0x0000200000000000ull,
	CPF_TextExportTransient = 0x0000400000000000ull,
	CPF_NonPIEDuplicateTransient = 0x0000800000000000ull,
	CPF_ExposeOnSpawn = 0x0001000000000000ull,
	CPF_PersistentInstance = 0x0002000000000000ull,
	CPF_UObjectWrapper = 0x0004000000000000ull,
	CPF_HasGetValueTypeHash = 0x0008000000000000ull,
	// The three access levels are separate bits and not a small number, so each can be tested with
	// its own mask.
	CPF_NativeAccessSpecifierPublic = 0x0010000000000000ull,
	CPF_NativeAccessSpecifierProtected = 0x0020000000000000ull,
	CPF_NativeAccessSpecifierPrivate = 0x0040000000000000ull,
	CPF_SkipSerialization = 0x0080000000000000ull,
};
ENUM_CLASS_FLAGS(EPropertyFlags)

// ---- struct flags

enum EStructFlags : uint32
{
	// FStructParams carries these as a plain uint32. Bits 0x80 and 0x100 have no name here.
	STRUCT_NoFlags = 0x00000000,
	STRUCT_Native = 0x00000001,
	STRUCT_IdenticalNative = 0x00000002,
	STRUCT_HasInstancedReference = 0x00000004,
	STRUCT_NoExport = 0x00000008,
	STRUCT_Atomic = 0x00000010,
	STRUCT_Immutable = 0x00000020,
	STRUCT_AddStructReferencedObjects = 0x00000040,
	STRUCT_RequiredAPI = 0x00000200,
	STRUCT_NetSerializeNative = 0x00000400,
	STRUCT_SerializeNative = 0x00000800,
	STRUCT_CopyNative = 0x00001000,
	STRUCT_IsPlainOldData = 0x00002000,
	STRUCT_NoDestructor = 0x00004000,
	STRUCT_ZeroConstructor = 0x00008000,
	STRUCT_ExportTextItemNative = 0x00010000,
	STRUCT_ImportTextItemNative = 0x00020000,
	STRUCT_PostSerializeNative = 0x00040000,
	STRUCT_SerializeFromMismatchedTag = 0x00080000,
	STRUCT_NetDeltaSerializeNative = 0x00100000,
	STRUCT_PostScriptConstruct = 0x00200000,
	STRUCT_NetSharedSerialization = 0x00400000,
	STRUCT_Trashed = 0x00800000,
};
ENUM_CLASS_FLAGS(EStructFlags)

// ---- enum flags

enum class EEnumFlags : uint8
{
	// Being a scoped enum, it does not convert to bool or to a number. The result of & has to be
	// compared with None or passed through operator!, where the plain enums above can be compared
	// with 0.
	None = 0,
	Flags = 0x00000001,
	NewerVersionExists = 0x00000002,
};
ENUM_CLASS_FLAGS(EEnumFlags)

// ---- class bodies

/** The constructor function a class object calls to construct an instance in place. */
template <typename T>
void InternalConstructor(const FObjectInitializer& X)
{
	// C++ gives no address for a constructor, so this template supplies an ordinary function per
	// class, all with one signature. T needs a __DefaultConstructor of its own: an inherited one
	// would be found by name and would construct the base type in the memory meant for T.
	T::__DefaultConstructor(X);
}

// ReturnClass refers to the static pointer inside GetPrivateStaticClass, and the super and within
// classes come as getters so they can be asked for late. For UObject both getters lead back to
// UObject itself, so calling them while ReturnClass is still null would re-enter this function
// without end.
COREUOBJECT_API void GetPrivateStaticClassBody(
	const TCHAR* PackageName,
	const TCHAR* Name,
	UClass*& ReturnClass,
	void (*RegisterNativeFunc)(),
	uint32 InSize,
	uint32 InAlignment,
	EClassFlags InClassFlags,
	EClassCastFlags InClassCastFlags,
	const TCHAR* InConfigName,
	void (*InClassConstructor)(const FObjectInitializer&),
	UClass* (*InSuperClassFn)(),
	UClass* (*InWithinClassFn)());

// Ties a native class to its class object. The class object is made on the first StaticClass().
#define DECLARE_CLASS(TClass, TSuperClass, TStaticFlags, TStaticCastFlags, TPackage, TRequiredAPI) \
private: \
	TClass& operator=(TClass&&) = delete; \
	TClass& operator=(const TClass&) = delete; \
	TRequiredAPI static UClass* GetPrivateStaticClass(); \
public: \
	static constexpr uint32 StaticClassFlags = (uint32)(TStaticFlags); \
	typedef TSuperClass Super; \
	typedef TClass ThisClass; \
	typedef UObject WithinClass; \
	inline static UClass* StaticClass() \
	{ \
		return GetPrivateStaticClass(); \
	} \
	inline static const TCHAR* StaticPackage() \
	{ \
		return TPackage; \
	} \
	inline static EClassCastFlags StaticClassCastFlags() \
	{ \
		return (EClassCastFlags)(TStaticCastFlags); \
	}

// A class that is abstract in C++ cannot be constructed; asking for one is a fatal error.
COREUOBJECT_API void ReportAbstractConstruction(const FObjectInitializer& X);

// The member is a template so that the branch not taken is discarded; in a plain function, the new
// expression would fail to compile for an abstract class. The default argument lets
// InternalConstructor call it without naming a type. The object is built in the memory X.GetObj()
// points to, which must already have the size and alignment of the class; the global placement
// form allocates nothing.
#define DEFINE_DEFAULT_CONSTRUCTOR_CALL(TClass) \
	template <typename TConstructed = TClass> \
	static void __DefaultConstructor(const FObjectInitializer& X) \
	{ \
		if constexpr (std::is_abstract_v<TConstructed>) \
		{ \
			ReportAbstractConstruction(X); \
		} \
		else \
		{ \
			::new ((void*)X.GetObj()) TConstructed(); \
		} \
	}

// The same, but it passes the initializer on, so the class needs a constructor that takes a const
// FObjectInitializer&. The form above suits classes with just a default constructor.
#define DEFINE_DEFAULT_OBJECT_INITIALIZER_CONSTRUCTOR_CALL(TClass) \
	template <typename TConstructed = TClass> \
	static void __DefaultConstructor(const FObjectInitializer& X) \
	{ \
		if constexpr (std::is_abstract_v<TConstructed>) \
		{ \
			ReportAbstractConstruction(X); \
		} \
		else \
		{ \
			::new ((void*)X.GetObj()) TConstructed(X); \
		} \
	}

// A class registers under its name without the prefix letter (AActor as "Actor").
#define IMPLEMENT_CLASS(TClass, TClassCrc) \
	UClass* TClass::GetPrivateStaticClass() \
	{ \
		static UClass* PrivateStaticClass = nullptr; \
		if (!PrivateStaticClass) \
		{ \
			GetPrivateStaticClassBody( \
				StaticPackage(), \
				&TEXT(#TClass)[1], \
				PrivateStaticClass, \
				&TClass::StaticRegisterNatives##TClass, \
				sizeof(TClass), \
				alignof(TClass), \
				(EClassFlags)TClass::StaticClassFlags, \
				TClass::StaticClassCastFlags(), \
				TClass::StaticConfigName(), \
				&InternalConstructor<TClass>, \
				&TClass::Super::StaticClass, \
				&TClass::WithinClass::StaticClass); \
		} \
		return PrivateStaticClass; \
	}

// For the hand-written classes of the runtime: the body the header tool would have written.
#define DECLARE_INTRINSIC_CLASS_BODY(TClass, TSuperClass, TStaticFlags) \
	DECLARE_CLASS(TClass, TSuperClass, TStaticFlags, CASTCLASS_None, TEXT("/Script/CoreUObject"), COREUOBJECT_API) \
	static void StaticRegisterNatives##TClass() {}
