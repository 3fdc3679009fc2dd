// The names every process knows from the start, with fixed indices in the name table, so that
// FName(NAME_Foo) needs no lookup. NAME_None is index 0: a zero-filled FName is None.
#pragma once

#include "HAL/Platform.h"

// X-macro of the hard-coded names, in table order.
#define TAVRIN_FOR_EACH_HARDCODED_NAME(Op) \
	Op(None) \
	Op(ByteProperty) \
	Op(IntProperty) \
	Op(BoolProperty) \
	Op(FloatProperty) \
	Op(DoubleProperty) \
	Op(Int64Property) \
	Op(ObjectProperty) \
	Op(ClassProperty) \
	Op(SoftObjectProperty) \
	Op(NameProperty) \
	Op(StrProperty) \
	Op(TextProperty) \
	Op(StructProperty) \
	Op(ArrayProperty) \
	Op(MapProperty) \
	Op(SetProperty) \
	Op(EnumProperty) \
	Op(Core) \
	Op(CoreUObject) \
	Op(Engine) \
	Op(Name) \
	Op(Object) \
	Op(Class) \
	Op(Package) \
	Op(Struct) \
	Op(ScriptStruct) \
	Op(Function) \
	Op(Enum) \
	Op(Default) \
	Op(Game) \
	Op(Vector) \
	Op(Vector2D) \
	Op(Rotator) \
	Op(Quat) \
	Op(Transform) \
	Op(Color) \
	Op(LinearColor) \
	Op(Guid) \
	Op(Actor) \
	Op(Pawn) \
	Op(Root)

enum EName : uint32
{
#define TAVRIN_NAME_ENUMERATOR(Name) NAME_##Name,
	TAVRIN_FOR_EACH_HARDCODED_NAME(TAVRIN_NAME_ENUMERATOR)
#undef TAVRIN_NAME_ENUMERATOR
	NAME_MaxHardcodedNameIndex,
};

// The spelling of a hard-coded name, e.g. "ByteProperty" for NAME_ByteProperty.
const TCHAR* LexToString(EName Ename);
