#include "World/TavrinCodeLockComponent.h"

#include "Net/UnrealNetwork.h"

namespace
{
	// An empty id is never listed: a player without id gets no rights from a list.
	bool IsListed(const TArray<FString>& Ids, const FString& PlayerId)
	{
		return !PlayerId.IsEmpty() && Ids.ContainsByPredicate([&PlayerId](const FString& Id)
		{
			return Id.Equals(PlayerId, ESearchCase::IgnoreCase);
		});
	}
}

UTavrinCodeLockComponent::UTavrinCodeLockComponent()
{
	SetIsReplicatedByDefault(true);
}

bool UTavrinCodeLockComponent::IsAuthorized(const FTavrinBuilderId& Who) const
{
	return Who.bAdmin || IsListed(AuthorizedIds, Who.PlayerId) || IsListed(GuestIds, Who.PlayerId);
}

void UTavrinCodeLockComponent::GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& OutLifetimeProps) const
{
	Super::GetLifetimeReplicatedProps(OutLifetimeProps);
	DOREPLIFETIME(UTavrinCodeLockComponent, bHasCode);
	DOREPLIFETIME(UTavrinCodeLockComponent, bLocked);
	DOREPLIFETIME(UTavrinCodeLockComponent, AuthorizedIds);
	DOREPLIFETIME(UTavrinCodeLockComponent, GuestIds);
}
