// Native delegates: type-safe callbacks bound to functions, lambdas, methods of raw, shared or
// engine objects, declared with the DECLARE_DELEGATE* / DECLARE_MULTICAST_DELEGATE* macros.
//
// Object bindings (BindUObject, AddUObject, BindWeakLambda, AddWeakLambda) are weak: the delegate
// asks the object system, through IsValidDelegateObject, whether the object is still alive before
// every call, and skips the binding once it is not.
#pragma once

#include "HAL/Platform.h"
#include "Delegates/IDelegateInstance.h"
#include "Delegates/DelegateInstancesImpl.h"
#include "Delegates/DelegateSignatureImpl.inl"
#include "Delegates/DelegateCombinations.h"

DECLARE_DELEGATE(FSimpleDelegate);
DECLARE_MULTICAST_DELEGATE(FSimpleMulticastDelegate);
