// Finding objects by outer and class.
#pragma once

#include "CoreMinimal.h"
#include "Templates/Function.h"

class UObject;
class UClass;

/** Every live object whose outer is this one (or, with bIncludeNestedObjects, inside it). */
COREUOBJECT_API void GetObjectsWithOuter(const UObject* Outer, TArray<UObject*>& Results, bool bIncludeNestedObjects = true);
COREUOBJECT_API void ForEachObjectWithOuter(const UObject* Outer, TFunctionRef<void(UObject*)> Operation, bool bIncludeNestedObjects = true);
/** Every live object of the class (or, with bIncludeDerivedClasses, of a class derived from it). */
COREUOBJECT_API void GetObjectsOfClass(const UClass* ClassToLookFor, TArray<UObject*>& Results, bool bIncludeDerivedClasses = true);
COREUOBJECT_API void GetDerivedClasses(const UClass* ClassToLookFor, TArray<UClass*>& Results, bool bRecursive = true);
