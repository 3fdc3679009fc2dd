// Single-owner pointers. A TUniquePtr is one pointer wide, so it is bitwise relocatable.
#pragma once

#include "HAL/Platform.h"
#include "Templates/UnrealTemplate.h"
#include "Templates/TypeHash.h"

#include <cstddef>
#include <type_traits>

// Gives a heap object or array one owner, which deletes it when destroyed, reset or assigned over.
// The deleter is a private base class rather than a member, so an empty one takes no room beside
// the pointer. Moves hand the pointer on and null the source, so the object is not deleted twice.
// MakeUnique creates the object and its owner in one step.
template <typename T>
struct TDefaultDelete
{
	TDefaultDelete() = default;
	// Converts only where U* converts to T*: a deleter for a derived type can become one for its
	// base, but not the reverse.
	template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
	TDefaultDelete(const TDefaultDelete<U>&) {}

	void operator()(T* Ptr) const
	{
		// sizeof rejects a type that is only forward-declared; deleting one would skip its
		// destructor.
		static_assert(sizeof(T) > 0, "Cannot delete an incomplete type");
		// After a conversion from a derived type, T is the base, so its destructor must be
		// virtual.
		delete Ptr;
	}
};

template <typename T>
struct TDefaultDelete<T[]>
{
	void operator()(T* Ptr) const
	{
		delete[] Ptr;
	}
};

template <typename T, typename Deleter = TDefaultDelete<T>>
class TUniquePtr : private Deleter
{
	// The converting move constructor reads Ptr of another instantiation, which is private to it.
	template <typename OtherT, typename OtherDeleter> friend class TUniquePtr;

public:
	typedef T ElementType;

	TUniquePtr() : Ptr(nullptr) {}
	TUniquePtr(std::nullptr_t) : Ptr(nullptr) {}
	explicit TUniquePtr(T* InPtr) : Ptr(InPtr) {}
	TUniquePtr(T* InPtr, const Deleter& InDeleter) : Deleter(InDeleter), Ptr(InPtr) {}

	TUniquePtr(TUniquePtr&& Other)
		: Deleter(MoveTemp(Other.GetDeleter()))
		, Ptr(Other.Ptr)
	{
		Other.Ptr = nullptr;
	}

	// A template never counts as the move constructor, so the same-type one above is needed as
	// well.
	template <typename OtherT, typename OtherDeleter, typename = std::enable_if_t<std::is_convertible_v<OtherT*, T*>>>
	TUniquePtr(TUniquePtr<OtherT, OtherDeleter>&& Other)
		: Deleter(MoveTemp(Other.GetDeleter()))
		, Ptr(Other.Ptr)
	{
		Other.Ptr = nullptr;
	}

	TUniquePtr(const TUniquePtr&) = delete;
	TUniquePtr& operator=(const TUniquePtr&) = delete;

	TUniquePtr& operator=(TUniquePtr&& Other)
	{
		// Without this test a self-move would null Ptr and then delete the object it held.
		if (this != &Other)
		{
			T* Old = Ptr;
			Ptr = Other.Ptr;
			Other.Ptr = nullptr;
			GetDeleter() = MoveTemp(Other.GetDeleter());
			if (Old)
			{
				GetDeleter()(Old);
			}
		}
		return *this;
	}

	template <typename OtherT, typename OtherDeleter, typename = std::enable_if_t<std::is_convertible_v<OtherT*, T*>>>
	TUniquePtr& operator=(TUniquePtr<OtherT, OtherDeleter>&& Other)
	{
		Reset(Other.Release());
		return *this;
	}

	TUniquePtr& operator=(std::nullptr_t)
	{
		Reset();
		return *this;
	}

	~TUniquePtr()
	{
		if (Ptr)
		{
			GetDeleter()(Ptr);
		}
	}

	bool IsValid() const { return Ptr != nullptr; }
	explicit operator bool() const { return Ptr != nullptr; }
	bool operator!() const { return Ptr == nullptr; }
	T* operator->() const { return Ptr; }
	T& operator*() const { return *Ptr; }
	T* Get() const { return Ptr; }

	// Gives up ownership without running the deleter; the caller must now delete the result.
	UE_NODISCARD T* Release()
	{
		T* Result = Ptr;
		Ptr = nullptr;
		return Result;
	}

	void Reset(T* InPtr = nullptr)
	{
		// Resetting to the pointer already held does nothing, so the object is not deleted while
		// still owned.
		if (Ptr != InPtr)
		{
			// Ptr is updated before the deletion, so a destructor that looks back at this owner
			// sees the new value.
			T* Old = Ptr;
			Ptr = InPtr;
			if (Old)
			{
				GetDeleter()(Old);
			}
		}
	}

	Deleter& GetDeleter() { return static_cast<Deleter&>(*this); }
	const Deleter& GetDeleter() const { return static_cast<const Deleter&>(*this); }

	template <typename OtherT>
	bool operator==(const TUniquePtr<OtherT>& Other) const { return Get() == Other.Get(); }
	template <typename OtherT>
	bool operator!=(const TUniquePtr<OtherT>& Other) const { return Get() != Other.Get(); }
	bool operator==(std::nullptr_t) const { return Ptr == nullptr; }
	bool operator!=(std::nullptr_t) const { return Ptr != nullptr; }

	// Hashes the address, not the object, which agrees with operator== comparing addresses.
	friend uint32 GetTypeHash(const TUniquePtr& Unique) { return PointerHash(Unique.Get()); }

private:
	T* Ptr;
};

template <typename T, typename Deleter>
class TUniquePtr<T[], Deleter> : private Deleter
{
public:
	typedef T ElementType;

	TUniquePtr() : Ptr(nullptr) {}
	TUniquePtr(std::nullptr_t) : Ptr(nullptr) {}
	explicit TUniquePtr(T* InPtr) : Ptr(InPtr) {}
	TUniquePtr(TUniquePtr&& Other) : Ptr(Other.Ptr) { Other.Ptr = nullptr; }
	TUniquePtr(const TUniquePtr&) = delete;
	TUniquePtr& operator=(const TUniquePtr&) = delete;

	TUniquePtr& operator=(TUniquePtr&& Other)
	{
		if (this != &Other)
		{
			Reset(Other.Release());
		}
		return *this;
	}

	~TUniquePtr() { Reset(); }

	bool IsValid() const { return Ptr != nullptr; }
	explicit operator bool() const { return Ptr != nullptr; }
	// The length is not stored, so Index is unchecked and the caller must know the bounds.
	T& operator[](SIZE_T Index) const { return Ptr[Index]; }
	T* Get() const { return Ptr; }

	UE_NODISCARD T* Release()
	{
		T* Result = Ptr;
		Ptr = nullptr;
		return Result;
	}

	void Reset(T* InPtr = nullptr)
	{
		if (Ptr != InPtr)
		{
			T* Old = Ptr;
			Ptr = InPtr;
			if (Old)
			{
				static_cast<Deleter&>(*this)(Old);
			}
		}
	}

private:
	T* Ptr;
};

template <typename T, typename... ArgTypes>
FORCEINLINE std::enable_if_t<!std::is_array_v<T>, TUniquePtr<T>> MakeUnique(ArgTypes&&... Args)
{
	return TUniquePtr<T>(new T(Forward<ArgTypes>(Args)...));
}

template <typename T>
FORCEINLINE std::enable_if_t<std::is_array_v<T>, TUniquePtr<T>> MakeUnique(SIZE_T Size)
{
	typedef std::remove_extent_t<T> ElementType;
	// The trailing () value-initialises the elements: MakeUnique<int32[]>(4) holds four zeros.
	return TUniquePtr<T>(new ElementType[Size]());
}
