/*
 * Registers tick functions with their world's manager and runs them once a frame in a settled
 * order. RunFrame takes a snapshot of the enabled functions, raises their groups to fit their
 * prerequisites, sorts them, and then runs each one after the prerequisites it depends on. Ticks
 * may disable, unregister or destroy other functions, so the snapshot is checked against the live
 * registration before each run. The serial numbers kept by registration and enabling make that
 * check possible.
 */
#include "TickTaskManager.h"
#include "Engine/World.h"
#include "Engine/Level.h"
#include "GameFramework/Actor.h"
#include "Components/ActorComponent.h"
#include "Algo/Sort.h"
#include "Math/NumericLimits.h"
#include "Templates/Function.h"

FTickFunction::~FTickFunction()
{
	// The manager holds plain pointers, so a function must leave its list before its memory goes.
	UnRegisterTickFunction();
}

void FTickFunction::RegisterTickFunction(UWorld* World)
{
	// A function belongs to one world at a time; registering it again does nothing until it has
	// been unregistered.
	if (!RegisteredWorld && World)
	{
		World->GetTickTaskManager().Register(this);
		RegisteredWorld = World;
	}
}

void FTickFunction::UnRegisterTickFunction()
{
	if (RegisteredWorld)
	{
		RegisteredWorld->GetTickTaskManager().Unregister(this);
		RegisteredWorld = nullptr;
	}
}

void FTickFunction::SetTickFunctionEnable(bool bInEnabled)
{
	// Only a change from off to on starts the interval afresh and raises the serial, by which
	// RunFrame notices a function switched off and on during the frame.
	if (bInEnabled && !bTickEnabled)
	{
		AccumulatedTime = 0.f;
		++EnableSerial;
	}
	bTickEnabled = bInEnabled;
	bEnableStateSet = true;
}

void FTickFunction::AddPrerequisite(UObject* TargetObject, FTickFunction& TargetTickFunction)
{
	if (!TargetObject || &TargetTickFunction == this)
	{
		return;
	}
	for (const FPrerequisite& Existing : Prerequisites)
	{
		if (Existing.Function == &TargetTickFunction && Existing.Object.Get() == TargetObject)
		{
			return;
		}
	}
	// The object is stored beside the function so that RunFrame can check it is still alive before
	// using the function pointer.
	Prerequisites.Add({TargetObject, &TargetTickFunction});
}

void FTickFunction::RemovePrerequisite(UObject* TargetObject, FTickFunction& TargetTickFunction)
{
	Prerequisites.RemoveAll([TargetObject, &TargetTickFunction](const FPrerequisite& Existing)
	{
		return Existing.Function == &TargetTickFunction && Existing.Object.Get() == TargetObject;
	});
}

void FActorTickFunction::ExecuteTick(float DeltaTime, ELevelTick TickType)
{
	if (IsValid(Target) && !Target->IsActorBeingDestroyed())
	{
		Target->TickActor(DeltaTime, TickType, *this);
	}
}

void FActorComponentTickFunction::ExecuteTick(float DeltaTime, ELevelTick TickType)
{
	if (IsValid(Target) && Target->IsRegistered())
	{
		Target->TickComponent(DeltaTime, TickType, this);
	}
}

const AActor* FActorComponentTickFunction::GetOrderingActor() const
{
	return Target ? Target->GetOwner() : nullptr;
}

void FTickTaskManager::Register(FTickFunction* Function)
{
	// Numbers only rise, so they give registration order, and a function registered again gets a
	// new one.
	Function->RegistrationSerial = ++NextSerial;
	Registered.Add(Function);
}

void FTickTaskManager::Unregister(FTickFunction* Function)
{
	Registered.Remove(Function);
}

void FTickTaskManager::UnregisterAll()
{
	for (FTickFunction* Function : Registered)
	{
		// Cleared so that these functions do not reach for the manager when they are destroyed
		// later.
		Function->RegisteredWorld = nullptr;
	}
	Registered.Reset();
}

void FTickTaskManager::RunFrame(float DeltaSeconds, ELevelTick TickType, bool bPaused)
{
	struct FEntry
	{
		FTickFunction* Function;
		int32 Group;
		int32 ActorOrder;
		bool bComponent;
		int64 Serial;
		uint32 EnableSerial;
	};

	TMap<const AActor*, int32> ActorOrder;
	if (ULevel* Level = World->PersistentLevel)
	{
		for (int32 Index = 0; Index < Level->Actors.Num(); ++Index)
		{
			if (Level->Actors[Index])
			{
				ActorOrder.Add(Level->Actors[Index], Index);
			}
		}
	}

	TArray<FEntry> Frame;
	for (FTickFunction* Function : Registered)
	{
		if (!Function->IsTickFunctionEnabled() || (bPaused && !Function->bTickEvenWhenPaused))
		{
			continue;
		}
		const AActor* Actor = Function->GetOrderingActor();
		const int32* Order = ActorOrder.Find(Actor);
		const bool bComponent = dynamic_cast<FActorComponentTickFunction*>(Function) != nullptr;
		// A function whose actor is not in the level's list gets the largest order and runs last
		// in its group.
		Frame.Add(FEntry{Function, (int32)Function->TickGroup.GetValue(), Order ? *Order : MAX_int32, bComponent, Function->RegistrationSerial, Function->EnableSerial});
	}
	// A function runs after its prerequisites that run this frame: in the later of their groups,
	// and within a group as soon as they have run.
	TMap<const FTickFunction*, int32> IndexOf;
	for (int32 Index = 0; Index < Frame.Num(); ++Index)
	{
		IndexOf.Add(Frame[Index].Function, Index);
	}
	// Raises each function to the latest group among its prerequisites: one in group 0 that
	// depends on group 2 moves to 2. A chain may need a pass per link, hence the repeats. Groups
	// only rise to values already present, so a cycle settles too.
	for (int32 Pass = 0; Pass < Frame.Num(); ++Pass)
	{
		bool bChanged = false;
		for (FEntry& Entry : Frame)
		{
			for (const FTickFunction::FPrerequisite& Prerequisite : Entry.Function->Prerequisites)
			{
				const int32* Found = Prerequisite.Object.IsValid() ? IndexOf.Find(Prerequisite.Function) : nullptr;
				if (Found && Frame[*Found].Group > Entry.Group)
				{
					Entry.Group = Frame[*Found].Group;
					bChanged = true;
				}
			}
		}
		if (!bChanged)
		{
			break;
		}
	}
	Algo::Sort(Frame, [](const FEntry& A, const FEntry& B)
	{
		if (A.Group != B.Group)
		{
			return A.Group < B.Group;
		}
		if (A.ActorOrder != B.ActorOrder)
		{
			return A.ActorOrder < B.ActorOrder;
		}
		if (A.bComponent != B.bComponent)
		{
			return !A.bComponent;
		}
		return A.Serial < B.Serial;
	});
	// Sorting moved the entries, so the indices collected before it no longer hold.
	IndexOf.Reset();
	for (int32 Index = 0; Index < Frame.Num(); ++Index)
	{
		IndexOf.Add(Frame[Index].Function, Index);
	}

	enum class ERunState : uint8 { Waiting, Running, Done };
	TArray<ERunState> States;
	States.Init(ERunState::Waiting, Frame.Num());
	// Runs an entry's prerequisites first, by recursion, then the entry itself. Prerequisites not
	// in this frame, such as disabled ones, are not waited for.
	TFunction<void(int32)> RunEntry = [&](int32 Index)
	{
		// Running here means the prerequisites form a cycle; returning breaks it. If A and B
		// depend on each other and A comes first, B runs before A.
		if (States[Index] != ERunState::Waiting)
		{
			return;
		}
		States[Index] = ERunState::Running;
		const FEntry& Entry = Frame[Index];
		FTickFunction* Function = Entry.Function;
		// Still registered (its object may have left play this frame) and still enabled; one switched
		// off and on again, or unregistered and registered again, since the frame began waits like a new one.
		if (!Registered.Contains(Function) || !Function->IsTickFunctionEnabled()
			|| Function->RegistrationSerial != Entry.Serial || Function->EnableSerial != Entry.EnableSerial)
		{
			States[Index] = ERunState::Done;
			return;
		}
		// Copied, because a prerequisite's tick may change the list during the loop.
		const TArray<FTickFunction::FPrerequisite> Prerequisites = Function->Prerequisites;
		for (const FTickFunction::FPrerequisite& Prerequisite : Prerequisites)
		{
			const int32* Found = Prerequisite.Object.IsValid() ? IndexOf.Find(Prerequisite.Function) : nullptr;
			if (Found)
			{
				RunEntry(*Found);
			}
		}
		States[Index] = ERunState::Done;
		// Checked again, since the prerequisites that just ran may have unregistered or disabled
		// this function. The pointer is looked up before it is followed.
		if (!Registered.Contains(Function) || !Function->IsTickFunctionEnabled())
		{
			return;
		}
		Function->AccumulatedTime += DeltaSeconds;
		// With an interval of 0.1 and frames of 0.04 the time grows to 0.04, 0.08 and 0.12, so the
		// third frame ticks and passes 0.12. The excess is not carried over. The small constant
		// keeps rounding from delaying a tick by a frame.
		if (Function->TickInterval > 0.f && Function->AccumulatedTime + KINDA_SMALL_NUMBER < Function->TickInterval)
		{
			return;
		}
		const float Elapsed = Function->TickInterval > 0.f ? Function->AccumulatedTime : DeltaSeconds;
		// Reset before the call, because the tick may destroy the function, which is not touched
		// afterwards.
		Function->AccumulatedTime = 0.f;
		Function->ExecuteTick(Elapsed, TickType);
	};
	for (int32 Index = 0; Index < Frame.Num(); ++Index)
	{
		RunEntry(Index);
	}
}
