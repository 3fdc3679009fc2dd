/*
 * Exercises single and multicast delegates through each way of binding used here: free functions,
 * lambdas, raw pointers, shared references and tracked objects. Weak bindings ask at call time
 * whether their target is alive, through a shared pointer's count or through the Live set that
 * tracked objects join and leave. Single delegates then report themselves unbound, while a
 * broadcast skips the dead entry and goes on. The multicast tests fix the calling order, newest
 * first, and what happens when a listener adds, removes, clears or broadcasts again in the middle
 * of a broadcast.
 */
#include "Delegates/Delegate.h"
#include "Containers/Array.h"
#include "Containers/Set.h"
#include "Templates/SharedPointer.h"
#include "Templates/UniquePtr.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

// A stand-in for engine objects in this suite: the delegates ask IsValidDelegateObject, found by
// argument-dependent lookup, whether it is alive.
namespace DelegateTestObjects
{
	struct FTrackedObject
	{
		// Addresses of the objects alive now, shared by the whole suite. Constructor and
		// destructor keep it in step.
		static inline TSet<const FTrackedObject*> Live;

		int32 Total = 0;

		FTrackedObject() { Live.Add(this); }
		~FTrackedObject() { Live.Remove(this); }
		// An implicit copy would not enter itself in Live, so delegates bound to it would count as
		// dead.
		FTrackedObject(const FTrackedObject&) = delete;

		void Add(int32 Amount) { Total += Amount; }
		int32 Scaled(int32 Amount) const { return Amount * 2 + Total; }
	};

	// Only looks the address up and never reads through the pointer, so it can be asked about an
	// object that has already been destroyed.
	inline bool IsValidDelegateObject(const FTrackedObject* Object)
	{
		return FTrackedObject::Live.Contains(Object);
	}
}

using DelegateTestObjects::FTrackedObject;

namespace
{
	DECLARE_DELEGATE_RetVal_OneParam(int32, FIntTransform, int32);
	DECLARE_DELEGATE_OneParam(FIntSink, int32);
	DECLARE_MULTICAST_DELEGATE_OneParam(FOnValue, int32);
	DECLARE_MULTICAST_DELEGATE_SixParams(FOnSix, int32, const std::string&, float, char, bool, int64);
	DECLARE_DELEGATE_RetVal_SixParams(int64, FSixToOne, int32, int32, int32, int32, int32, int32);

	// The base class lets CreateSP take a plain pointer and find the shared owner from it, which
	// works only for instances owned by a shared pointer.
	struct FListener : TSharedFromThis<FListener>
	{
		int32 Total = 0;
		void Add(int32 Amount) { Total += Amount; }
		void AddScaled(int32 Amount, int32 Scale) { Total += Amount * Scale; }
		int32 Offset(int32 Amount) { return Amount + Total; }
		int32 ConstOffset(int32 Amount) const { return Amount - Total; }
	};

	int32 Triple(int32 Value)
	{
		return Value * 3;
	}

	int32 AddPayload(int32 Value, int32 Payload)
	{
		return Value + Payload;
	}
}

TEST(Delegate, EveryKindOfBindingCallsItsTarget)
{
	FListener Raw;
	Raw.Total = 100;
	TSharedRef<FListener> Shared = MakeShared<FListener>();
	Shared->Total = 1000;
	FTrackedObject Tracked;
	Tracked.Total = 7;

	struct FCase
	{
		const char* Name;
		FIntTransform Delegate;
		int32 Expected;
	};
	// Each delegate is called with 5. Payload values follow the call's own arguments, so
	// AddPayload gets (5, 40) and the text lambda adds the length of "abc" to reach 8. Scaled
	// gives 5 * 2 + 7 = 17. The checks after the loop pick rows by position, so keep the order.
	const std::vector<FCase> Cases = {
		{"static", FIntTransform::CreateStatic(&Triple), 15},
		{"static with payload", FIntTransform::CreateStatic(&AddPayload, 40), 45},
		{"lambda", FIntTransform::CreateLambda([](int32 V) { return V - 1; }), 4},
		{"lambda with payload", FIntTransform::CreateLambda([](int32 V, const char* Text) { return V + int32(std::strlen(Text)); }, "abc"), 8},
		{"raw method", FIntTransform::CreateRaw(&Raw, &FListener::Offset), 105},
		{"raw const method", FIntTransform::CreateRaw(&Raw, &FListener::ConstOffset), -95},
		{"shared reference", FIntTransform::CreateSP(Shared, &FListener::Offset), 1005},
		{"shared from this", FIntTransform::CreateSP(&Shared.Get(), &FListener::ConstOffset), -995},
		{"object method", FIntTransform::CreateUObject(&Tracked, &FTrackedObject::Scaled), 17},
		{"weak lambda", FIntTransform::CreateWeakLambda(&Tracked, [](int32 V) { return V * V; }), 25},
	};
	for (const FCase& Case : Cases)
	{
		EXPECT_TRUE(Case.Delegate.IsBound()) << Case.Name;
		EXPECT_TRUE(Case.Delegate.GetHandle().IsValid()) << Case.Name;
		EXPECT_EQ(Case.Delegate.Execute(5), Case.Expected) << Case.Name;
		// A copy keeps the handle of its source, while separately created bindings get different
		// ones.
		FIntTransform Copy = Case.Delegate;
		EXPECT_EQ(Copy.GetHandle(), Case.Delegate.GetHandle()) << Case.Name;
		EXPECT_EQ(Copy.Execute(5), Case.Expected) << Case.Name;
	}
	EXPECT_TRUE(Cases[4].Delegate.IsBoundToObject(&Raw));
	EXPECT_FALSE(Cases[4].Delegate.IsBoundToObject(&Tracked));
	EXPECT_NE(Cases[0].Delegate.GetHandle(), Cases[1].Delegate.GetHandle());
}

TEST(Delegate, UnboundAndWeakBindingsAreNotCalled)
{
	FIntSink Sink;
	EXPECT_FALSE(Sink.IsBound());
	EXPECT_FALSE(Sink.ExecuteIfBound(1));
	EXPECT_FALSE(Sink.GetHandle().IsValid());

	int32 Seen = 0;
	Sink.BindLambda([&Seen](int32 V) { Seen += V; });
	EXPECT_TRUE(Sink.ExecuteIfBound(4));
	Sink.Unbind();
	EXPECT_FALSE(Sink.ExecuteIfBound(4));
	EXPECT_EQ(Seen, 4);

	TSharedPtr<FListener> Listener = MakeShared<FListener>();
	Sink.BindSP(Listener.ToSharedRef(), &FListener::Add);
	EXPECT_TRUE(Sink.ExecuteIfBound(3));
	EXPECT_EQ(Listener->Total, 3);
	// The delegate holds the listener weakly, so this drops the last owner and the binding goes
	// dead without an Unbind.
	Listener.Reset();
	EXPECT_FALSE(Sink.IsBound());
	EXPECT_FALSE(Sink.ExecuteIfBound(3));

	FIntSink ObjectSink;
	{
		FTrackedObject Tracked;
		ObjectSink.BindUObject(&Tracked, &FTrackedObject::Add);
		EXPECT_TRUE(ObjectSink.ExecuteIfBound(2));
		EXPECT_EQ(Tracked.Total, 2);
	}
	// Tracked left Live when its scope closed, which is all the delegate needs to see.
	EXPECT_FALSE(ObjectSink.IsBound());
	EXPECT_FALSE(ObjectSink.ExecuteIfBound(2));
	// Execute does not tolerate a dead target as ExecuteIfBound does: it stops the process. The
	// death test runs it in a child process and looks for the word in its error output.
	EXPECT_DEATH(ObjectSink.Execute(2), "unbound");
}

TEST(Delegate, ArgumentsAndPayloadArriveInOrder)
{
	std::string Seen;
	FOnSix OnSix;
	// The six arguments differ in type and are joined in order, so a swapped or narrowed one
	// changes the text. The last value does not fit in 32 bits.
	OnSix.AddLambda([&Seen](int32 A, const std::string& B, float C, char D, bool E, int64 F)
	{
		Seen = std::to_string(A) + B + std::to_string(int32(C * 10)) + D + (E ? "T" : "F") + std::to_string(F);
	});
	OnSix.Broadcast(1, "two", 0.3f, 'x', true, 1234567890123ll);
	EXPECT_EQ(Seen, "1two3xT1234567890123");

	FSixToOne Weighted = FSixToOne::CreateLambda([](int32 A, int32 B, int32 C, int32 D, int32 E, int32 F) -> int64
	{
		// Each argument lands in its own decimal digit, so the result 654321 shows the position of
		// all six.
		return A + 10 * B + 100 * C + 1000 * D + 10000 * E + 100000 * F;
	});
	EXPECT_EQ(Weighted.Execute(1, 2, 3, 4, 5, 6), 654321);

	FListener Listener;
	// The bound 10 arrives after the call's 4, as Scale, giving 4 * 10 = 40.
	FIntSink Scaled = FIntSink::CreateRaw(&Listener, &FListener::AddScaled, 10);
	Scaled.Execute(4);
	EXPECT_EQ(Listener.Total, 40);
}

TEST(MulticastDelegate, BroadcastCallsNewestFirstAndSkipsDeadObjects)
{
	FOnValue OnValue;
	std::vector<std::string> Calls;
	OnValue.AddLambda([&Calls](int32 V) { Calls.push_back("first" + std::to_string(V)); });
	TSharedPtr<FListener> Shared = MakeShared<FListener>();
	OnValue.AddSP(Shared.ToSharedRef(), &FListener::Add);
	FListener Raw;
	OnValue.AddRaw(&Raw, &FListener::AddScaled, 100);
	// Owned through a pointer so that the test can destroy it between the two broadcasts.
	TUniquePtr<FTrackedObject> Tracked = MakeUnique<FTrackedObject>();
	OnValue.AddUObject(Tracked.Get(), &FTrackedObject::Add);
	OnValue.AddWeakLambda(Tracked.Get(), [&Calls](int32) { Calls.push_back("weak"); });
	OnValue.AddLambda([&Calls](int32 V) { Calls.push_back("last" + std::to_string(V)); });

	OnValue.Broadcast(2);
	EXPECT_EQ(Calls, (std::vector<std::string>{"last2", "weak", "first2"}));
	EXPECT_EQ(Shared->Total, 2);
	EXPECT_EQ(Raw.Total, 200);
	EXPECT_EQ(Tracked->Total, 2);

	Calls.clear();
	Shared.Reset();
	Tracked.Reset();
	// Both entries tied to Tracked and the one tied to Shared are now skipped. Raw is still called
	// and goes from 200 to 200 + 3 * 100 = 500.
	OnValue.Broadcast(3);
	EXPECT_EQ(Calls, (std::vector<std::string>{"last3", "first3"}));
	EXPECT_EQ(Raw.Total, 500);
	EXPECT_TRUE(OnValue.IsBound());
	EXPECT_TRUE(OnValue.IsBoundToObject(&Raw));

	EXPECT_EQ(OnValue.RemoveAll(&Raw), 1);
	EXPECT_FALSE(OnValue.IsBoundToObject(&Raw));
	OnValue.Clear();
	EXPECT_FALSE(OnValue.IsBound());
}

TEST(MulticastDelegate, ListenersMayChangeTheListDuringBroadcast)
{
	FOnValue OnValue;
	std::vector<std::string> Calls;
	FDelegateHandle Early;
	FDelegateHandle Self;
	FDelegateHandle Added;

	Early = OnValue.AddLambda([&Calls](int32) { Calls.push_back("early"); });
	OnValue.AddLambda([&Calls](int32) { Calls.push_back("stays"); });
	// Captures by reference because Self is assigned only after AddLambda returns, and the lambda
	// must see the final handle when it runs.
	Self = OnValue.AddLambda([&](int32)
	{
		Calls.push_back("self");
		EXPECT_TRUE(OnValue.Remove(Self));
		EXPECT_TRUE(OnValue.Remove(Early));
		Added = OnValue.AddLambda([&Calls](int32) { Calls.push_back("added"); });
		// Captures must outlive the removal for the rest of this call.
		Calls.push_back("self-after-remove");
	});

	OnValue.Broadcast(0);
	// Early had not had its turn when it was removed, so it is not called. The listener added
	// during the broadcast waits for the next one.
	EXPECT_EQ(Calls, (std::vector<std::string>{"self", "self-after-remove", "stays"}));

	Calls.clear();
	OnValue.Broadcast(0);
	EXPECT_EQ(Calls, (std::vector<std::string>{"added", "stays"}));
	// Removing a handle that is already gone, or one that was never set, returns false and changes
	// nothing.
	EXPECT_FALSE(OnValue.Remove(Self));
	EXPECT_TRUE(OnValue.Remove(Added));
	EXPECT_FALSE(OnValue.Remove(FDelegateHandle()));
}

TEST(MulticastDelegate, ClearAndNestedBroadcastDuringBroadcast)
{
	FOnValue OnValue;
	std::vector<int32> Calls;
	OnValue.AddLambda([&Calls](int32 V) { Calls.push_back(V); });
	OnValue.AddLambda([&](int32 V)
	{
		Calls.push_back(V * 10);
		// Guards the recursion: the nested broadcast passes 2, so it does not start another.
		if (V == 1)
		{
			OnValue.Broadcast(2);
			OnValue.Clear();
		}
	});
	OnValue.Broadcast(1);
	// The outer call records 10, the nested one runs both listeners for 20 and 2, and then Clear
	// keeps the outer call from reaching the first listener with 1.
	EXPECT_EQ(Calls, (std::vector<int32>{10, 20, 2}));
	EXPECT_FALSE(OnValue.IsBound());
	Calls.clear();
	OnValue.Broadcast(1);
	EXPECT_TRUE(Calls.empty());
}

TEST(MulticastDelegate, RemovedBindingsReleaseTheirCaptures)
{
	TSharedRef<int32> Captured = MakeShared<int32>(5);
	FOnValue OnValue;
	FDelegateHandle Handle = OnValue.AddLambda([Captured](int32) {});
	FOnValue Copy = OnValue;
	// The three owners are the local reference and one capture in each of the two multicast
	// delegates, so copying the list copied the lambda too.
	EXPECT_EQ(Captured.GetSharedReferenceCount(), 3);
	Copy.Broadcast(0);
	Copy.Clear();
	EXPECT_EQ(Captured.GetSharedReferenceCount(), 2);
	// This newer listener runs first and removes the older one during the broadcast. Its capture
	// must be released by the time Broadcast returns.
	OnValue.AddLambda([&](int32) { OnValue.Remove(Handle); });
	OnValue.Broadcast(0);
	EXPECT_EQ(Captured.GetSharedReferenceCount(), 1);
}

TEST(Delegate, DelegatesLiveInGrowingArrays)
{
	TArray<FIntTransform> Transforms;
	TArray<FOnValue> Events;
	int32 Total = 0;
	for (int32 Index = 0; Index < 100; ++Index)
	{
		Transforms.Add(FIntTransform::CreateLambda([Index](int32 V) { return V + Index; }));
		Events.AddDefaulted_GetRef().AddLambda([&Total, Index](int32 V) { Total += V * Index; });
	}
	// Shifts every later element down by one, so slot Index now holds the lambda that captured
	// Index + 1.
	Transforms.RemoveAt(0);
	Events.RemoveAt(0);
	for (int32 Index = 0; Index < Transforms.Num(); ++Index)
	{
		EXPECT_EQ(Transforms[Index].Execute(1000), 1000 + Index + 1);
		Events[Index].Broadcast(1);
	}
	// The sum of 1 to 99 is 4950; the removed event would have added 0.
	EXPECT_EQ(Total, 99 * 100 / 2);
}
