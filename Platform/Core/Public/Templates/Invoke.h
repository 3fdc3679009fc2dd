// Calls anything callable, member pointers included, as the engine's Invoke does.
#pragma once

#include "HAL/Platform.h"

#include <functional>
#include <utility>

template <typename FuncType, typename... ArgTypes>
FORCEINLINE decltype(auto) Invoke(FuncType&& Func, ArgTypes&&... Args)
{
	return std::invoke(std::forward<FuncType>(Func), std::forward<ArgTypes>(Args)...);
}
