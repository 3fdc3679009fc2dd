// A value that may be absent. The value lives in inline storage with no pointer into itself, so an
// optional is bitwise relocatable whenever its value type is.
#pragma once

#include "HAL/Platform.h"
#include "Misc/AssertionMacros.h"
#include "Templates/UnrealTemplate.h"
#include "Templates/TypeHash.h"

#include <new>
#include <type_traits>

// Holds a value in raw inline bytes next to a flag that says whether an object lives there.
// Constructors start unset, and construction and assignment from a value go through Emplace, which
// destroys the old object before building the new one; Reset and the destructor end its life.
// Readers go through GetValue, which checks the flag, or through the forms that answer an unset
// optional with a default or null.
struct FNullOpt
{
	// Having no default constructor keeps empty braces from converting to this type.
	explicit constexpr FNullOpt(int) {}
};

inline constexpr FNullOpt NullOpt{0};

template <typename OptionalType>
class TOptional
{
public:
	typedef OptionalType ElementType;

	TOptional() : bIsSet(false) {}
	TOptional(FNullOpt) : bIsSet(false) {}

	TOptional(const OptionalType& InValue)
		: bIsSet(false)
	{
		Emplace(InValue);
	}

	TOptional(OptionalType&& InValue)
		: bIsSet(false)
	{
		Emplace(MoveTempIfPossible(InValue));
	}

	template <typename... ArgTypes>
	explicit TOptional(EInPlace, ArgTypes&&... Args)
		: bIsSet(false)
	{
		Emplace(Forward<ArgTypes>(Args)...);
	}

	TOptional(const TOptional& Other)
		: bIsSet(false)
	{
		if (Other.bIsSet)
		{
			Emplace(Other.GetValue());
		}
	}

	TOptional(TOptional&& Other)
		: bIsSet(false)
	{
		if (Other.bIsSet)
		{
			// The source stays set, holding whatever its value's move left behind.
			Emplace(MoveTempIfPossible(Other.GetValue()));
		}
	}

	~TOptional()
	{
		Reset();
	}

	TOptional& operator=(const TOptional& Other)
	{
		if (this != &Other)
		{
			if (Other.bIsSet)
			{
				*this = Other.GetValue();
			}
			else
			{
				Reset();
			}
		}
		return *this;
	}

	TOptional& operator=(TOptional&& Other)
	{
		if (this != &Other)
		{
			if (Other.bIsSet)
			{
				*this = MoveTempIfPossible(Other.GetValue());
			}
			else
			{
				Reset();
			}
		}
		return *this;
	}

	// Assigning rebuilds the value, so value types need not be assignable.
	TOptional& operator=(const OptionalType& InValue)
	{
		// Emplace destroys the held value before reading its argument, so assigning an optional's
		// own value to itself must stop here.
		if (&InValue != GetPtr())
		{
			Emplace(InValue);
		}
		return *this;
	}

	TOptional& operator=(OptionalType&& InValue)
	{
		if (&InValue != GetPtr())
		{
			Emplace(MoveTempIfPossible(InValue));
		}
		return *this;
	}

	template <typename... ArgTypes>
	OptionalType& Emplace(ArgTypes&&... Args)
	{
		Reset();
		OptionalType* Result = new (static_cast<void*>(Storage)) OptionalType(Forward<ArgTypes>(Args)...);
		// Set only once the constructor has returned: if it throws, the optional stays unset and
		// no destructor runs on unbuilt bytes.
		bIsSet = true;
		return *Result;
	}

	void Reset()
	{
		if (bIsSet)
		{
			// Cleared first, so a Reset reached again from the value's destructor does not destroy
			// it twice.
			bIsSet = false;
			GetPtr()->~OptionalType();
		}
	}

	bool IsSet() const { return bIsSet; }
	explicit operator bool() const { return bIsSet; }

	OptionalType& GetValue()
	{
		checkf(bIsSet, "It is an error to call GetValue() on an unset TOptional");
		return *GetPtr();
	}

	const OptionalType& GetValue() const
	{
		checkf(bIsSet, "It is an error to call GetValue() on an unset TOptional");
		return *GetPtr();
	}

	OptionalType* operator->() { return &GetValue(); }
	const OptionalType* operator->() const { return &GetValue(); }
	OptionalType& operator*() { return GetValue(); }
	const OptionalType& operator*() const { return GetValue(); }

	const OptionalType& Get(const OptionalType& DefaultValue) const
	{
		// Returns a reference, so a temporary passed as the default must not be used after the
		// full expression ends.
		return bIsSet ? *GetPtr() : DefaultValue;
	}

	OptionalType* GetPtrOrNull() { return bIsSet ? GetPtr() : nullptr; }
	const OptionalType* GetPtrOrNull() const { return bIsSet ? GetPtr() : nullptr; }

	friend bool operator==(const TOptional& A, const TOptional& B)
	{
		if (A.bIsSet != B.bIsSet)
		{
			return false;
		}
		// The flags match here, so testing A alone also covers B; two unset optionals are equal.
		return !A.bIsSet || *A.GetPtr() == *B.GetPtr();
	}

	friend bool operator!=(const TOptional& A, const TOptional& B)
	{
		return !(A == B);
	}

	friend uint32 GetTypeHash(const TOptional& Optional)
	{
		return Optional.IsSet() ? GetTypeHash(*Optional.GetPtr()) : 0u;
	}

private:
	OptionalType* GetPtr() { return reinterpret_cast<OptionalType*>(Storage); }
	const OptionalType* GetPtr() const { return reinterpret_cast<const OptionalType*>(Storage); }

	// Raw bytes let an unset optional exist without constructing a value, so the type needs no
	// default constructor.
	alignas(OptionalType) unsigned char Storage[sizeof(OptionalType)];
	bool bIsSet;
};
