// The typed weak object pointer.
#pragma once

#include "UObject/WeakObjectPtr.h"

#include <type_traits>

// Wraps one FWeakObjectPtr and adds T at compile time only: pointers going in must convert to T*,
// and those coming out are cast back without a runtime check. Liveness is asked of the wrapped
// pointer on each call, so a result may turn null between two calls.
template <class T>
struct TWeakObjectPtr
{
	TWeakObjectPtr() = default;
	TWeakObjectPtr(std::nullptr_t) {}
	template <class U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
	TWeakObjectPtr(U* Object)
		: WeakPtr((const UObject*)static_cast<const T*>(Object))
	{
	}
	// Copies the index and serial number, not the object, so a stale reference stays stale instead
	// of becoming explicitly null.
	template <class U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
	TWeakObjectPtr(const TWeakObjectPtr<U>& Other)
		: WeakPtr(Other.GetWeakPtr())
	{
	}

	template <class U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
	TWeakObjectPtr& operator=(U* Object)
	{
		WeakPtr = (const UObject*)static_cast<const T*>(Object);
		return *this;
	}

	void Reset() { WeakPtr.Reset(); }
	T* Get() const { return (T*)WeakPtr.Get(); }
	T* GetEvenIfUnreachable() const { return (T*)WeakPtr.GetEvenIfUnreachable(); }
	bool IsValid() const { return WeakPtr.IsValid(); }
	bool IsStale() const { return WeakPtr.IsStale(); }
	bool IsExplicitlyNull() const { return WeakPtr.IsExplicitlyNull(); }
	explicit operator bool() const { return IsValid(); }
	// Null once the object is dead, so test the pointer before using this or operator*.
	T* operator->() const { return Get(); }
	T& operator*() const { return *Get(); }
	const FWeakObjectPtr& GetWeakPtr() const { return WeakPtr; }

	friend bool operator==(const TWeakObjectPtr& A, const TWeakObjectPtr& B) { return A.WeakPtr == B.WeakPtr; }
	friend bool operator!=(const TWeakObjectPtr& A, const TWeakObjectPtr& B) { return A.WeakPtr != B.WeakPtr; }
	// Compares through Get(), so a dead reference equals nullptr even though its index is still
	// set.
	friend bool operator==(const TWeakObjectPtr& A, const T* B) { return A.Get() == B; }
	friend bool operator!=(const TWeakObjectPtr& A, const T* B) { return A.Get() != B; }
	friend uint32 GetTypeHash(const TWeakObjectPtr& Ptr) { return GetTypeHash(Ptr.WeakPtr); }

private:
	FWeakObjectPtr WeakPtr;
};

template <class T>
TWeakObjectPtr<T> MakeWeakObjectPtr(T* Object)
{
	return TWeakObjectPtr<T>(Object);
}
