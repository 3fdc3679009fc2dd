// Reference-counted pointers with the engine's names. The counts live in a heap control block, so
// every pointer type here is two pointers wide and bitwise relocatable. Counts are atomic whatever
// the mode, so a pointer may be shared between threads even when declared with the fast mode.
#pragma once

#include "HAL/Platform.h"
#include "Misc/AssertionMacros.h"
#include "Templates/UnrealTemplate.h"
#include "Templates/TypeHash.h"

#include <atomic>
#include <cstddef>
#include <new>
#include <type_traits>

// Ownership is split between handles, which hold an object pointer and a control block pointer,
// and the block, which holds the counts and knows how to end the object. A raw pointer enters
// through a constructor or a proxy that allocates the block with its shared count at one; copies
// raise the count, destructors lower it, and the last shared release destroys the object. Weak
// pointers keep just the block alive and must be pinned to reach the object. An object deriving
// from TSharedFromThis receives a weak back pointer when its first owner is built, so it can hand
// out further owners on the same block.
enum class ESPMode : uint8
{
	NotThreadSafe = 0,
	Fast = 1,
	ThreadSafe = 2
};

// The mode is part of the type, and the converting constructors below take the same Mode on both
// sides, so a Fast pointer does not convert to a ThreadSafe one even though both count alike.
template <typename ObjectType, ESPMode Mode = ESPMode::Fast> class TSharedRef;
template <typename ObjectType, ESPMode Mode = ESPMode::Fast> class TSharedPtr;
template <typename ObjectType, ESPMode Mode = ESPMode::Fast> class TWeakPtr;
template <typename ObjectType, ESPMode Mode = ESPMode::Fast> class TSharedFromThis;

namespace SharedPointerInternals
{
	// Handles of different element types share one block through this untyped base, so converting
	// a pointer to a base class or to const never touches the counts' owner. Copying is deleted
	// because the address of the block is its identity.
	class FReferenceControllerBase
	{
	public:
		FReferenceControllerBase() = default;
		FReferenceControllerBase(const FReferenceControllerBase&) = delete;
		FReferenceControllerBase& operator=(const FReferenceControllerBase&) = delete;
		virtual ~FReferenceControllerBase() = default;

		// Ends the object's life but not the block's: the counts must stay readable for weak
		// pointers afterwards.
		virtual void DestroyObject() = 0;

		// The weak count holds one extra reference on behalf of all shared references together, so the
		// block outlives the object until the last weak pointer lets go.
		std::atomic<int32> SharedReferenceCount{1};
		std::atomic<int32> WeakReferenceCount{1};
	};

	// Block for an object allocated elsewhere. It remembers the pointer with the type it was
	// created with, so a TSharedPtr<Base> built from a Derived* still destroys a Derived, without
	// needing a virtual destructor in Base.
	template <typename ObjectType, typename DeleterType>
	class TReferenceControllerWithDeleter final : public FReferenceControllerBase
	{
	public:
		TReferenceControllerWithDeleter(ObjectType* InObject, DeleterType&& InDeleter)
			: Object(InObject)
			, Deleter(MoveTemp(InDeleter))
		{
		}

		void DestroyObject() override
		{
			Deleter(Object);
		}

	private:
		ObjectType* Object;
		DeleterType Deleter;
	};

	// Block that contains the object itself, so one allocation serves both. The object's memory is
	// therefore returned when the block is deleted, which a remaining weak pointer can delay long
	// after the destructor has run.
	template <typename ObjectType>
	class TIntrusiveReferenceController final : public FReferenceControllerBase
	{
	public:
		template <typename... ArgTypes>
		explicit TIntrusiveReferenceController(ArgTypes&&... Args)
		{
			// Constructs in place inside raw storage. Nothing will destroy this object
			// automatically, which is why DestroyObject calls the destructor by hand.
			new (static_cast<void*>(Storage.Pad)) ObjectType(Forward<ArgTypes>(Args)...);
		}

		ObjectType* GetObjectPtr() const
		{
			// Storage is const inside a const method, so the cast restores the mutable type that
			// the handles store.
			return const_cast<ObjectType*>(Storage.GetTypedPtr());
		}

		void DestroyObject() override
		{
			// Runs the destructor without freeing memory; the bytes belong to the block and go
			// with it in ReleaseWeakReference.
			Storage.GetTypedPtr()->~ObjectType();
		}

	private:
		TTypeCompatibleBytes<ObjectType> Storage;
	};

	template <typename Type>
	struct DefaultDeleter
	{
		void operator()(Type* Object) const
		{
			delete Object;
		}
	};

	inline void AddSharedReference(FReferenceControllerBase* Controller)
	{
		if (Controller)
		{
			// Relaxed order is enough for an increment: the caller already holds a reference, so
			// the object cannot disappear meanwhile and no data is being published.
			Controller->SharedReferenceCount.fetch_add(1, std::memory_order_relaxed);
		}
	}

	inline void AddWeakReference(FReferenceControllerBase* Controller)
	{
		if (Controller)
		{
			Controller->WeakReferenceCount.fetch_add(1, std::memory_order_relaxed);
		}
	}

	inline void ReleaseWeakReference(FReferenceControllerBase* Controller)
	{
		// Acquire-release order makes everything other threads did before dropping their
		// references visible to the thread that sees the old value 1 and deletes the block.
		if (Controller && Controller->WeakReferenceCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
		{
			delete Controller;
		}
	}

	// The last release destroys the object first and gives up the shared owners' common weak
	// reference second. Take an object with a TSharedFromThis base and one owner: shared is 1 and
	// weak is 2, one for the owners and one for the back pointer. Destroying the object drops weak
	// to 1, so the block survives its own DestroyObject call, and the final line takes it to 0 and
	// deletes it. In the opposite order, the block could be deleted while still in use.
	inline void ReleaseSharedReference(FReferenceControllerBase* Controller)
	{
		if (Controller && Controller->SharedReferenceCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
		{
			Controller->DestroyObject();
			ReleaseWeakReference(Controller);
		}
	}

	// Takes a shared reference only while the object is alive: the promotion of a weak pointer.
	inline bool ConditionallyAddSharedReference(FReferenceControllerBase* Controller)
	{
		if (!Controller)
		{
			return false;
		}
		// The count is read first and then raised by compare-and-swap, because a plain increment
		// could lift it from 0 to 1 after destruction has begun.
		int32 Count = Controller->SharedReferenceCount.load(std::memory_order_relaxed);
		while (Count > 0)
		{
			// A failed exchange reloads Count with the current value. If 2 was read and another
			// thread has since released one, Count becomes 1 and the loop tries to store 2; if it
			// has become 0, the loop ends and the promotion fails. Spurious failures simply go
			// round again.
			if (Controller->SharedReferenceCount.compare_exchange_weak(Count, Count + 1, std::memory_order_relaxed))
			{
				return true;
			}
		}
		return false;
	}

	// A snapshot: other threads may change the count before the caller looks at the result. A
	// handle without a block reports 0.
	inline int32 GetSharedReferenceCount(const FReferenceControllerBase* Controller)
	{
		return Controller ? Controller->SharedReferenceCount.load(std::memory_order_relaxed) : 0;
	}

	// What MakeShareable returns: a raw pointer waiting to be adopted by a shared pointer.
	template <typename ObjectType>
	struct FRawPtrProxy
	{
		// The proxy has no destructor and counts nothing. Its block starts with a shared count of
		// one, and that single reference belongs to the one shared pointer or reference that
		// adopts the proxy.
		ObjectType* Object;
		FReferenceControllerBase* Controller;

		// A null object gets no block, so a shared pointer made from it is an ordinary empty one.
		FRawPtrProxy(ObjectType* InObject)
			: Object(InObject)
			, Controller(InObject ? new TReferenceControllerWithDeleter<ObjectType, DefaultDeleter<ObjectType>>(InObject, DefaultDeleter<ObjectType>()) : nullptr)
		{
		}

		// Unlike the overload above, this allocates a block even for a null object, so the deleter
		// will be called with null when the last owner goes. The deleter is stored by value in its
		// decayed type.
		template <typename DeleterType>
		FRawPtrProxy(ObjectType* InObject, DeleterType&& Deleter)
			: Object(InObject)
			, Controller(new TReferenceControllerWithDeleter<ObjectType, std::decay_t<DeleterType>>(InObject, std::decay_t<DeleterType>(Forward<DeleterType>(Deleter))))
		{
		}
	};

	// Empty types that select a constructor overload. The cast tags keep unchecked conversions out
	// of the implicit constructors, and FControllerTag marks construction straight from a block.
	struct FStaticCastTag {};
	struct FControllerTag {};
	struct FConstCastTag {};

	// Points an object's TSharedFromThis base at the shared pointer that now owns it.
	template <typename SharedType, ESPMode Mode, typename ObjectType, typename OtherType>
	void EnableSharedFromThis(FReferenceControllerBase* Controller, SharedType*, const ObjectType* Object, const TSharedFromThis<OtherType, Mode>* Shareable);

	// Overload resolution ranks the ellipsis last, so this empty version is chosen when the
	// object's type has no TSharedFromThis base to convert to. That lets every owning constructor
	// make the call without testing the type.
	inline void EnableSharedFromThis(...)
	{
	}
}

// Owner that is never null: the constructors check their raw pointers, there is no default
// constructor, and moving copies. This is why Get can return a reference and IsValid is constantly
// true.
template <typename ObjectType, ESPMode Mode>
class TSharedRef
{
	// Conversions read Object and Controller of handles with another element type, which are
	// unrelated classes to the compiler and need friendship.
	template <typename OtherType, ESPMode OtherMode> friend class TSharedRef;
	template <typename OtherType, ESPMode OtherMode> friend class TSharedPtr;
	template <typename OtherType, ESPMode OtherMode> friend class TWeakPtr;

public:
	typedef ObjectType ElementType;

	// Starts a new block with a count of one, so a raw pointer may be given to such a constructor
	// once; two separate blocks would each delete the object. Further owners must be copied from
	// an existing handle or obtained through AsShared.
	template <typename OtherType, typename = std::enable_if_t<std::is_convertible_v<OtherType*, ObjectType*>>>
	explicit TSharedRef(OtherType* InObject)
		: Object(InObject)
		, Controller(new SharedPointerInternals::TReferenceControllerWithDeleter<OtherType, SharedPointerInternals::DefaultDeleter<OtherType>>(InObject, SharedPointerInternals::DefaultDeleter<OtherType>()))
	{
		check(InObject != nullptr);
		SharedPointerInternals::EnableSharedFromThis(Controller, this, InObject, InObject);
	}

	template <typename OtherType, typename DeleterType, typename = std::enable_if_t<std::is_convertible_v<OtherType*, ObjectType*>>>
	TSharedRef(OtherType* InObject, DeleterType&& Deleter)
		: Object(InObject)
		, Controller(new SharedPointerInternals::TReferenceControllerWithDeleter<OtherType, std::decay_t<DeleterType>>(InObject, std::decay_t<DeleterType>(Forward<DeleterType>(Deleter))))
	{
		check(InObject != nullptr);
		SharedPointerInternals::EnableSharedFromThis(Controller, this, InObject, InObject);
	}

	// Adopts the block already made by the proxy, so the count is not raised here.
	template <typename OtherType, typename = std::enable_if_t<std::is_convertible_v<OtherType*, ObjectType*>>>
	TSharedRef(const SharedPointerInternals::FRawPtrProxy<OtherType>& Proxy)
		: Object(Proxy.Object)
		, Controller(Proxy.Controller)
	{
		checkf(Proxy.Object != nullptr, "A shared reference cannot be made from a null pointer");
		SharedPointerInternals::EnableSharedFromThis(Controller, this, Proxy.Object, Proxy.Object);
	}

	TSharedRef(const TSharedRef& Other)
		: Object(Other.Object)
		, Controller(Other.Controller)
	{
		SharedPointerInternals::AddSharedReference(Controller);
	}

	// A moved-from reference still points at its object: a shared reference is never null.
	TSharedRef(TSharedRef&& Other)
		: TSharedRef(static_cast<const TSharedRef&>(Other))
	{
	}

	template <typename OtherType, typename = std::enable_if_t<std::is_convertible_v<OtherType*, ObjectType*>>>
	TSharedRef(const TSharedRef<OtherType, Mode>& Other)
		: Object(Other.Object)
		, Controller(Other.Controller)
	{
		SharedPointerInternals::AddSharedReference(Controller);
	}

	// Unlike the implicit conversion, this permits a downcast and checks nothing at run time; the
	// caller must know the object's real type.
	template <typename OtherType>
	TSharedRef(const TSharedRef<OtherType, Mode>& Other, SharedPointerInternals::FStaticCastTag)
		: Object(static_cast<ObjectType*>(Other.Object))
		, Controller(Other.Controller)
	{
		SharedPointerInternals::AddSharedReference(Controller);
	}

	template <typename OtherType>
	TSharedRef(const TSharedRef<OtherType, Mode>& Other, SharedPointerInternals::FConstCastTag)
		: Object(const_cast<ObjectType*>(Other.Object))
		, Controller(Other.Controller)
	{
		SharedPointerInternals::AddSharedReference(Controller);
	}

	// Shares the other reference's block but points at InObject, which can be a member of the
	// owned object. The whole owner stays alive as long as this reference does.
	template <typename OtherType>
	TSharedRef(const TSharedRef<OtherType, Mode>& OtherSharedRef, ObjectType* InObject)
		: Object(InObject)
		, Controller(OtherSharedRef.Controller)
	{
		check(InObject != nullptr);
		SharedPointerInternals::AddSharedReference(Controller);
	}

	~TSharedRef()
	{
		SharedPointerInternals::ReleaseSharedReference(Controller);
	}

	TSharedRef& operator=(const TSharedRef& Other)
	{
		// The copy takes its reference before the old one is dropped. After the swap, Copy holds
		// the old object and releases it on leaving the scope, so self-assignment merely raises
		// the count and lowers it again.
		TSharedRef Copy(Other);
		::Swap(Object, Copy.Object);
		::Swap(Controller, Copy.Controller);
		return *this;
	}

	// Goes through copy assignment, so Other keeps its object and the count rises by one until
	// Other is destroyed.
	TSharedRef& operator=(TSharedRef&& Other)
	{
		return *this = static_cast<const TSharedRef&>(Other);
	}

	template <typename OtherType, typename = std::enable_if_t<std::is_convertible_v<OtherType*, ObjectType*>>>
	TSharedRef& operator=(const SharedPointerInternals::FRawPtrProxy<OtherType>& Proxy)
	{
		return *this = TSharedRef(Proxy);
	}

	ObjectType& Get() const { return *Object; }
	ObjectType& operator*() const { return *Object; }
	ObjectType* operator->() const { return Object; }
	bool IsValid() const { return true; }
	int32 GetSharedReferenceCount() const { return SharedPointerInternals::GetSharedReferenceCount(Controller); }
	// Weak pointers are not counted, so a unique reference may still be watched and pinned by
	// another holder.
	bool IsUnique() const { return GetSharedReferenceCount() == 1; }
	TSharedPtr<ObjectType, Mode> ToSharedPtr() const { return TSharedPtr<ObjectType, Mode>(*this); }

	// Hashes the address, in line with operator==, which compares addresses and not the objects'
	// contents.
	friend uint32 GetTypeHash(const TSharedRef& Ref) { return PointerHash(Ref.Object); }

	// Adopts a reference that has already been counted (by TSharedPtr::ToSharedRef and MakeShared).
	TSharedRef(SharedPointerInternals::FControllerTag, ObjectType* InObject, SharedPointerInternals::FReferenceControllerBase* InController)
		: Object(InObject)
		, Controller(InController)
	{
	}

private:
	ObjectType* Object;
	SharedPointerInternals::FReferenceControllerBase* Controller;
};

// Owner that may be empty. Object and Controller are usually null together but can differ: a null
// object with a custom deleter still has a block. Validity is therefore judged by Object and
// counting by Controller.
template <typename ObjectType, ESPMode Mode>
class TSharedPtr
{
	template <typename OtherType, ESPMode OtherMode> friend class TSharedRef;
	template <typename OtherType, ESPMode OtherMode> friend class TSharedPtr;
	template <typename OtherType, ESPMode OtherMode> friend class TWeakPtr;

public:
	typedef ObjectType ElementType;

	TSharedPtr() : Object(nullptr), Controller(nullptr) {}
	TSharedPtr(std::nullptr_t) : Object(nullptr), Controller(nullptr) {}

	// The block is typed on OtherType, the type passed in, and not on ObjectType, so deletion uses
	// the original pointer type. Null makes an empty pointer without an allocation.
	template <typename OtherType, typename = std::enable_if_t<std::is_convertible_v<OtherType*, ObjectType*>>>
	explicit TSharedPtr(OtherType* InObject)
		: Object(InObject)
		, Controller(InObject ? new SharedPointerInternals::TReferenceControllerWithDeleter<OtherType, SharedPointerInternals::DefaultDeleter<OtherType>>(InObject, SharedPointerInternals::DefaultDeleter<OtherType>()) : nullptr)
	{
		if (InObject)
		{
			SharedPointerInternals::EnableSharedFromThis(Controller, this, InObject, InObject);
		}
	}

	// A block is made even for null, so IsValid is false while the shared count is 1, and the
	// deleter later receives null.
	template <typename OtherType, typename DeleterType, typename = std::enable_if_t<std::is_convertible_v<OtherType*, ObjectType*>>>
	TSharedPtr(OtherType* InObject, DeleterType&& Deleter)
		: Object(InObject)
		, Controller(new SharedPointerInternals::TReferenceControllerWithDeleter<OtherType, std::decay_t<DeleterType>>(InObject, std::decay_t<DeleterType>(Forward<DeleterType>(Deleter))))
	{
		if (InObject)
		{
			SharedPointerInternals::EnableSharedFromThis(Controller, this, InObject, InObject);
		}
	}

	template <typename OtherType, typename = std::enable_if_t<std::is_convertible_v<OtherType*, ObjectType*>>>
	TSharedPtr(const SharedPointerInternals::FRawPtrProxy<OtherType>& Proxy)
		: Object(Proxy.Object)
		, Controller(Proxy.Controller)
	{
		if (Proxy.Object)
		{
			SharedPointerInternals::EnableSharedFromThis(Controller, this, Proxy.Object, Proxy.Object);
		}
	}

	TSharedPtr(const TSharedPtr& Other)
		: Object(Other.Object)
		, Controller(Other.Controller)
	{
		SharedPointerInternals::AddSharedReference(Controller);
	}

	// Transfers the reference without touching the count; clearing Other stops its destructor from
	// releasing what now belongs here.
	TSharedPtr(TSharedPtr&& Other)
		: Object(Other.Object)
		, Controller(Other.Controller)
	{
		Other.Object = nullptr;
		Other.Controller = nullptr;
	}

	template <typename OtherType, typename = std::enable_if_t<std::is_convertible_v<OtherType*, ObjectType*>>>
	TSharedPtr(const TSharedPtr<OtherType, Mode>& Other)
		: Object(Other.Object)
		, Controller(Other.Controller)
	{
		SharedPointerInternals::AddSharedReference(Controller);
	}

	template <typename OtherType, typename = std::enable_if_t<std::is_convertible_v<OtherType*, ObjectType*>>>
	TSharedPtr(TSharedPtr<OtherType, Mode>&& Other)
		: Object(Other.Object)
		, Controller(Other.Controller)
	{
		Other.Object = nullptr;
		Other.Controller = nullptr;
	}

	template <typename OtherType, typename = std::enable_if_t<std::is_convertible_v<OtherType*, ObjectType*>>>
	TSharedPtr(const TSharedRef<OtherType, Mode>& Other)
		: Object(Other.Object)
		, Controller(Other.Controller)
	{
		SharedPointerInternals::AddSharedReference(Controller);
	}

	// The cast keeps a null pointer null, and AddSharedReference accepts a missing block, so an
	// empty pointer casts to an empty pointer.
	template <typename OtherType>
	TSharedPtr(const TSharedPtr<OtherType, Mode>& Other, SharedPointerInternals::FStaticCastTag)
		: Object(static_cast<ObjectType*>(Other.Object))
		, Controller(Other.Controller)
	{
		SharedPointerInternals::AddSharedReference(Controller);
	}

	template <typename OtherType>
	TSharedPtr(const TSharedPtr<OtherType, Mode>& Other, SharedPointerInternals::FConstCastTag)
		: Object(const_cast<ObjectType*>(Other.Object))
		, Controller(Other.Controller)
	{
		SharedPointerInternals::AddSharedReference(Controller);
	}

	// Shares ownership with another pointer while pointing at something it owns (a member, say).
	template <typename OtherType>
	TSharedPtr(const TSharedPtr<OtherType, Mode>& OtherSharedPtr, ObjectType* InObject)
		: Object(InObject)
		, Controller(OtherSharedPtr.Controller)
	{
		SharedPointerInternals::AddSharedReference(Controller);
	}

	template <typename OtherType>
	TSharedPtr(const TSharedRef<OtherType, Mode>& OtherSharedRef, ObjectType* InObject)
		: Object(InObject)
		, Controller(OtherSharedRef.Controller)
	{
		SharedPointerInternals::AddSharedReference(Controller);
	}

	~TSharedPtr()
	{
		SharedPointerInternals::ReleaseSharedReference(Controller);
	}

	TSharedPtr& operator=(const TSharedPtr& Other)
	{
		TSharedPtr Copy(Other);
		::Swap(Object, Copy.Object);
		::Swap(Controller, Copy.Controller);
		return *this;
	}

	TSharedPtr& operator=(TSharedPtr&& Other)
	{
		if (this != &Other)
		{
			// Old takes over the current reference and releases it at the end of this block, after
			// the new values are in place. This matters when Other lives inside the old object, as
			// in Head = MoveTemp(Head->Next): releasing first could destroy Next before it was
			// read. A destructor that looks back at this pointer also finds the new value.
			TSharedPtr Old(MoveTemp(*this));
			Object = Other.Object;
			Controller = Other.Controller;
			Other.Object = nullptr;
			Other.Controller = nullptr;
		}
		return *this;
	}

	TSharedPtr& operator=(std::nullptr_t)
	{
		Reset();
		return *this;
	}

	template <typename OtherType, typename = std::enable_if_t<std::is_convertible_v<OtherType*, ObjectType*>>>
	TSharedPtr& operator=(const SharedPointerInternals::FRawPtrProxy<OtherType>& Proxy)
	{
		return *this = TSharedPtr(Proxy);
	}

	// Raises the count and then builds the reference with the FControllerTag constructor, which
	// does not count. The two steps belong together: dropping the increment would release the
	// object once too often. This pointer keeps its own reference.
	TSharedRef<ObjectType, Mode> ToSharedRef() const
	{
		checkf(IsValid(), "ToSharedRef called on a null shared pointer");
		SharedPointerInternals::AddSharedReference(Controller);
		return TSharedRef<ObjectType, Mode>(SharedPointerInternals::FControllerTag(), Object, Controller);
	}

	ObjectType* Get() const { return Object; }
	bool IsValid() const { return Object != nullptr; }
	explicit operator bool() const { return Object != nullptr; }
	ObjectType& operator*() const { check(IsValid()); return *Object; }
	ObjectType* operator->() const { check(IsValid()); return Object; }
	int32 GetSharedReferenceCount() const { return SharedPointerInternals::GetSharedReferenceCount(Controller); }
	bool IsUnique() const { return GetSharedReferenceCount() == 1; }

	// Works by moving from an empty pointer, so this handle is already null when the old object's
	// destructor runs.
	void Reset()
	{
		*this = TSharedPtr();
	}

	friend uint32 GetTypeHash(const TSharedPtr& Ptr) { return PointerHash(Ptr.Object); }

private:
	ObjectType* Object;
	SharedPointerInternals::FReferenceControllerBase* Controller;
};

// Observer that holds a weak count, which keeps the block readable but not the object. Object may
// dangle once the owners are gone, so it is handed out through Pin and not directly.
template <typename ObjectType, ESPMode Mode>
class TWeakPtr
{
	template <typename OtherType, ESPMode OtherMode> friend class TWeakPtr;

public:
	typedef ObjectType ElementType;

	TWeakPtr() : Object(nullptr), Controller(nullptr) {}
	TWeakPtr(std::nullptr_t) : Object(nullptr), Controller(nullptr) {}

	template <typename OtherType, typename = std::enable_if_t<std::is_convertible_v<OtherType*, ObjectType*>>>
	TWeakPtr(const TSharedRef<OtherType, Mode>& Ref)
		: Object(Ref.Object)
		, Controller(Ref.Controller)
	{
		SharedPointerInternals::AddWeakReference(Controller);
	}

	template <typename OtherType, typename = std::enable_if_t<std::is_convertible_v<OtherType*, ObjectType*>>>
	TWeakPtr(const TSharedPtr<OtherType, Mode>& Ptr)
		: Object(Ptr.Object)
		, Controller(Ptr.Controller)
	{
		SharedPointerInternals::AddWeakReference(Controller);
	}

	TWeakPtr(const TWeakPtr& Other)
		: Object(Other.Object)
		, Controller(Other.Controller)
	{
		SharedPointerInternals::AddWeakReference(Controller);
	}

	// Carries the weak reference over unchanged and empties Other, so its destructor has nothing
	// to release.
	TWeakPtr(TWeakPtr&& Other)
		: Object(Other.Object)
		, Controller(Other.Controller)
	{
		Other.Object = nullptr;
		Other.Controller = nullptr;
	}

	template <typename OtherType, typename = std::enable_if_t<std::is_convertible_v<OtherType*, ObjectType*>>>
	TWeakPtr(const TWeakPtr<OtherType, Mode>& Other)
		: Object(Other.Object)
		, Controller(Other.Controller)
	{
		SharedPointerInternals::AddWeakReference(Controller);
	}

	// Used by TSharedFromThis to watch the owner of the object it is part of.
	TWeakPtr(SharedPointerInternals::FControllerTag, ObjectType* InObject, SharedPointerInternals::FReferenceControllerBase* InController)
		: Object(InObject)
		, Controller(InController)
	{
		SharedPointerInternals::AddWeakReference(Controller);
	}

	~TWeakPtr()
	{
		SharedPointerInternals::ReleaseWeakReference(Controller);
	}

	TWeakPtr& operator=(const TWeakPtr& Other)
	{
		TWeakPtr Copy(Other);
		::Swap(Object, Copy.Object);
		::Swap(Controller, Copy.Controller);
		return *this;
	}

	TWeakPtr& operator=(TWeakPtr&& Other)
	{
		if (this != &Other)
		{
			TWeakPtr Old(MoveTemp(*this));
			Object = Other.Object;
			Controller = Other.Controller;
			Other.Object = nullptr;
			Other.Controller = nullptr;
		}
		return *this;
	}

	TWeakPtr& operator=(std::nullptr_t)
	{
		Reset();
		return *this;
	}

	// Returns an owner if the object is still alive and an empty pointer otherwise. Hold on to the
	// result while using the object; it is what prevents destruction.
	TSharedPtr<ObjectType, Mode> Pin() const
	{
		TSharedPtr<ObjectType, Mode> Result;
		if (SharedPointerInternals::ConditionallyAddSharedReference(Controller))
		{
			// The promotion has already raised the count, so the fields are filled in directly; a
			// counting constructor would add a second reference that nobody releases.
			Result.Object = Object;
			Result.Controller = Controller;
		}
		return Result;
	}

	// The answer can become outdated at once if another thread drops the last owner. Code that
	// goes on to use the object should call Pin and test its result.
	bool IsValid() const
	{
		return Object != nullptr && SharedPointerInternals::GetSharedReferenceCount(Controller) > 0;
	}

	void Reset()
	{
		*this = TWeakPtr();
	}

	// An expired or empty weak pointer pins to null, so it matches a null argument and no longer
	// matches the address it once watched.
	bool HasSameObject(const void* InOtherPtr) const
	{
		return Pin().Get() == InOtherPtr;
	}

	// Compares the live objects, so two expired pointers are equal even if they once watched
	// different objects.
	friend bool operator==(const TWeakPtr& A, const TWeakPtr& B) { return A.Pin().Get() == B.Pin().Get(); }
	friend bool operator!=(const TWeakPtr& A, const TWeakPtr& B) { return !(A == B); }
	friend uint32 GetTypeHash(const TWeakPtr& Ptr) { return PointerHash(Ptr.Object); }

private:
	template <typename OtherType, ESPMode OtherMode> friend class TSharedPtr;

	ObjectType* Object;
	SharedPointerInternals::FReferenceControllerBase* Controller;
};

// Base class that lets an object produce owners of itself. Making a new shared pointer from a raw
// this would start a second block, whereas the weak back pointer leads to the existing one.
template <typename ObjectType, ESPMode Mode>
class TSharedFromThis
{
public:
	// Needs a living owner. The back pointer is set after the constructor has finished, and it can
	// no longer be pinned once the shared count reaches zero, so the check fails when this is
	// called from the object's constructor or destructor.
	TSharedRef<ObjectType, Mode> AsShared()
	{
		TSharedPtr<ObjectType, Mode> Shared(WeakThis.Pin());
		checkf(Shared.Get() == this, "AsShared called on an object that no shared pointer owns");
		return Shared.ToSharedRef();
	}

	TSharedRef<const ObjectType, Mode> AsShared() const
	{
		TSharedPtr<const ObjectType, Mode> Shared(WeakThis.Pin());
		checkf(Shared.Get() == this, "AsShared called on an object that no shared pointer owns");
		return Shared.ToSharedRef();
	}

	// Without an owner this yields an empty weak pointer, where AsShared would fail its check.
	TWeakPtr<ObjectType, Mode> AsWeak() { return WeakThis; }
	TWeakPtr<const ObjectType, Mode> AsWeak() const { return WeakThis; }

	bool DoesSharedInstanceExist() const { return WeakThis.IsValid(); }

	// Only an owner sets the back pointer, and the first owner wins.
	template <typename OtherType>
	void UpdateWeakReferenceInternal(SharedPointerInternals::FReferenceControllerBase* Controller, OtherType* Object) const
	{
		// Valid here means that the recorded owner's shared count is above zero. While it is,
		// later calls leave the back pointer alone; once it has expired, a new owner may replace
		// it.
		if (!WeakThis.IsValid())
		{
			// Object arrives as pointer to const because EnableSharedFromThis takes it that way.
			// The const is removed first, since static_cast can go to ObjectType but cannot drop
			// const.
			WeakThis = TWeakPtr<ObjectType, Mode>(SharedPointerInternals::FControllerTag(), static_cast<ObjectType*>(const_cast<std::remove_const_t<OtherType>*>(Object)), Controller);
		}
	}

protected:
	TSharedFromThis() = default;
	// Copying an object must not copy its back pointer: the copy is a different object with its
	// own owner, or none. Assignment likewise leaves the target's back pointer as it was.
	TSharedFromThis(const TSharedFromThis&) {}
	TSharedFromThis& operator=(const TSharedFromThis&) { return *this; }
	~TSharedFromThis() = default;

	// AsShared returns a reference to the type named in the base, which may be a parent class.
	// This casts it back to the type of the pointer passed in, so a derived class can call
	// SharedThis(this) and get its own type.
	template <typename OtherType>
	static TSharedRef<OtherType, Mode> SharedThis(OtherType* ThisPtr)
	{
		return TSharedRef<OtherType, Mode>(ThisPtr->AsShared(), SharedPointerInternals::FStaticCastTag());
	}

	template <typename OtherType>
	static TSharedRef<const OtherType, Mode> SharedThis(const OtherType* ThisPtr)
	{
		return TSharedRef<const OtherType, Mode>(ThisPtr->AsShared(), SharedPointerInternals::FStaticCastTag());
	}

private:
	// Mutable because the owner registers itself through a const pointer, which also lets objects
	// held as const have a back pointer. Being weak, it does not keep the object alive in a cycle.
	mutable TWeakPtr<ObjectType, Mode> WeakThis;
};

namespace SharedPointerInternals
{
	// Defined down here because it calls into TSharedFromThis, which must be complete. OtherType
	// and Mode are deduced by converting the object pointer to its TSharedFromThis base.
	template <typename SharedType, ESPMode Mode, typename ObjectType, typename OtherType>
	void EnableSharedFromThis(FReferenceControllerBase* Controller, SharedType*, const ObjectType* Object, const TSharedFromThis<OtherType, Mode>* Shareable)
	{
		if (Shareable)
		{
			Shareable->UpdateWeakReferenceInternal(Controller, Object);
		}
	}
}

// Builds object and block in one allocation. The block's initial count of one is adopted by Result
// without another increment, and the back pointer is set after ObjectType's constructor has
// returned.
template <typename ObjectType, ESPMode Mode = ESPMode::Fast, typename... ArgTypes>
TSharedRef<ObjectType, Mode> MakeShared(ArgTypes&&... Args)
{
	auto* Controller = new SharedPointerInternals::TIntrusiveReferenceController<ObjectType>(Forward<ArgTypes>(Args)...);
	ObjectType* Object = Controller->GetObjectPtr();
	TSharedRef<ObjectType, Mode> Result(SharedPointerInternals::FControllerTag(), Object, Controller);
	SharedPointerInternals::EnableSharedFromThis(Controller, &Result, Object, Object);
	return Result;
}

template <typename ObjectType>
SharedPointerInternals::FRawPtrProxy<ObjectType> MakeShareable(ObjectType* InObject)
{
	return SharedPointerInternals::FRawPtrProxy<ObjectType>(InObject);
}

template <typename ObjectType, typename DeleterType>
SharedPointerInternals::FRawPtrProxy<ObjectType> MakeShareable(ObjectType* InObject, DeleterType&& Deleter)
{
	return SharedPointerInternals::FRawPtrProxy<ObjectType>(InObject, Forward<DeleterType>(Deleter));
}

// The result shares the source's block, so both count as owners of the same object. The source is
// left unchanged.
template <typename CastToType, typename CastFromType, ESPMode Mode>
TSharedRef<CastToType, Mode> StaticCastSharedRef(const TSharedRef<CastFromType, Mode>& InSharedRef)
{
	return TSharedRef<CastToType, Mode>(InSharedRef, SharedPointerInternals::FStaticCastTag());
}

template <typename CastToType, typename CastFromType, ESPMode Mode>
TSharedPtr<CastToType, Mode> StaticCastSharedPtr(const TSharedPtr<CastFromType, Mode>& InSharedPtr)
{
	return TSharedPtr<CastToType, Mode>(InSharedPtr, SharedPointerInternals::FStaticCastTag());
}

template <typename CastToType, typename CastFromType, ESPMode Mode>
TSharedRef<CastToType, Mode> ConstCastSharedRef(const TSharedRef<CastFromType, Mode>& InSharedRef)
{
	return TSharedRef<CastToType, Mode>(InSharedRef, SharedPointerInternals::FConstCastTag());
}

template <typename CastToType, typename CastFromType, ESPMode Mode>
TSharedPtr<CastToType, Mode> ConstCastSharedPtr(const TSharedPtr<CastFromType, Mode>& InSharedPtr)
{
	return TSharedPtr<CastToType, Mode>(InSharedPtr, SharedPointerInternals::FConstCastTag());
}

// These comparisons look at the stored addresses. Two empty shared pointers are equal, and an
// empty shared pointer never equals a shared reference. Both sides must have the same Mode.
template <typename A, typename B, ESPMode Mode>
bool operator==(const TSharedRef<A, Mode>& Left, const TSharedRef<B, Mode>& Right) { return &Left.Get() == &Right.Get(); }
template <typename A, typename B, ESPMode Mode>
bool operator!=(const TSharedRef<A, Mode>& Left, const TSharedRef<B, Mode>& Right) { return &Left.Get() != &Right.Get(); }
template <typename A, typename B, ESPMode Mode>
bool operator==(const TSharedPtr<A, Mode>& Left, const TSharedPtr<B, Mode>& Right) { return Left.Get() == Right.Get(); }
template <typename A, typename B, ESPMode Mode>
bool operator!=(const TSharedPtr<A, Mode>& Left, const TSharedPtr<B, Mode>& Right) { return Left.Get() != Right.Get(); }
template <typename A, typename B, ESPMode Mode>
bool operator==(const TSharedPtr<A, Mode>& Left, const TSharedRef<B, Mode>& Right) { return Left.Get() == &Right.Get(); }
template <typename A, typename B, ESPMode Mode>
bool operator!=(const TSharedPtr<A, Mode>& Left, const TSharedRef<B, Mode>& Right) { return Left.Get() != &Right.Get(); }
template <typename A, typename B, ESPMode Mode>
bool operator==(const TSharedRef<A, Mode>& Left, const TSharedPtr<B, Mode>& Right) { return &Left.Get() == Right.Get(); }
template <typename A, typename B, ESPMode Mode>
bool operator!=(const TSharedRef<A, Mode>& Left, const TSharedPtr<B, Mode>& Right) { return &Left.Get() != Right.Get(); }
template <typename A, ESPMode Mode>
bool operator==(const TSharedPtr<A, Mode>& Left, std::nullptr_t) { return !Left.IsValid(); }
template <typename A, ESPMode Mode>
bool operator!=(const TSharedPtr<A, Mode>& Left, std::nullptr_t) { return Left.IsValid(); }
template <typename A, ESPMode Mode>
bool operator==(std::nullptr_t, const TSharedPtr<A, Mode>& Right) { return !Right.IsValid(); }
template <typename A, ESPMode Mode>
bool operator!=(std::nullptr_t, const TSharedPtr<A, Mode>& Right) { return Right.IsValid(); }
// An expired weak pointer compares equal to null, although it still holds its block.
template <typename A, ESPMode Mode>
bool operator==(const TWeakPtr<A, Mode>& Left, std::nullptr_t) { return !Left.IsValid(); }
template <typename A, ESPMode Mode>
bool operator!=(const TWeakPtr<A, Mode>& Left, std::nullptr_t) { return Left.IsValid(); }
