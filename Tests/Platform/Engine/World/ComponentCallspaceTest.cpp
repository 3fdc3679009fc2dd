// Where a script call on a component runs: where its owner's would. Without the owner's authority an
// authority-only function is skipped, while any other script-callable function still runs.
#include "TestWorld.h"
#include "UObject/StructOnScope.h"
#include "UObject/UnrealType.h"
#include <gtest/gtest.h>

namespace
{
	// A script call by name, with the parameter block built from the function's parameters.
	void CallByName(UObject* Object, const TCHAR* FunctionName, int32 Amount)
	{
		UFunction* Function = Object->FindFunction(FName(FunctionName));
		ASSERT_NE(Function, nullptr) << FunctionName;
		FStructOnScope Parms(Function);
		FIntProperty* Parameter = FindFProperty<FIntProperty>(Function, TEXT("Amount"));
		ASSERT_NE(Parameter, nullptr);
		Parameter->SetPropertyValue_InContainer(Parms.GetStructMemory(), Amount);
		Object->ProcessEvent(Function, Parms.GetStructMemory());
	}
}

TEST(ComponentCallspace, ScriptCallsRunWhereTheOwnersWould)
{
	struct FCase
	{
		const char* Name;
		bool bHasOwner;
		ENetRole OwnerRole;
		const TCHAR* Expected;
	};
	const FCase Cases[] = {
		{ "owner with authority", true, ROLE_Authority, TEXT("Grant1|Note2") },
		{ "owner as a simulated proxy", true, ROLE_SimulatedProxy, TEXT("Note2") },
		{ "owner as an autonomous proxy", true, ROLE_AutonomousProxy, TEXT("Note2") },
		{ "no owner", false, ROLE_Authority, TEXT("Grant1|Note2") },
	};
	for (const FCase& Case : Cases)
	{
		FTestWorld World;
		UCallspaceTestComponent* Component = nullptr;
		if (Case.bHasOwner)
		{
			AJournalActor* Owner = World->SpawnActor<AJournalActor>();
			ASSERT_NE(Owner, nullptr);
			Owner->SetRole(Case.OwnerRole);
			Component = NewObject<UCallspaceTestComponent>(Owner);
			Component->RegisterComponent();
			ASSERT_EQ(Component->GetOwner(), Owner);
		}
		else
		{
			Component = NewObject<UCallspaceTestComponent>();
			ASSERT_EQ(Component->GetOwner(), nullptr);
		}
		CallByName(Component, TEXT("GrantOnAuthority"), 1);
		CallByName(Component, TEXT("NoteAnywhere"), 2);
		EXPECT_EQ(FString::Join(Component->Ran, TEXT("|")), FString(Case.Expected)) << Case.Name;

		// A native call makes no test of its own.
		Component->GrantOnAuthority(3);
		EXPECT_EQ(Component->Ran.Last(), FString(TEXT("Grant3"))) << Case.Name;
		if (!Case.bHasOwner)
		{
			Component->MarkPendingKill();
		}
	}
}
