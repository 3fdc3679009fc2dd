/*
 * Lets tests plant predictions in a builder and follow placement from request to answer. Requests,
 * client answers and broadcast results go into three lists, which shows how far a placement got.
 * The planted predictions use the builder's own list and preview array, so its normal code treats
 * them like its own.
 */
#include "PredictionTestTypes.h"

#include "Components/SceneComponent.h"
#include "Components/StaticMeshComponent.h"
#include "UObject/UnrealType.h"

const TArray<UStaticMeshComponent*>& UPredictionTestBuilder::ReadPreviewList() const
{
	// The property is looked up on the builder base class, where the member is declared, and a
	// changed name stops at the check.
	const FArrayProperty* Property = FindFProperty<FArrayProperty>(UTavrinBuilderComponent::StaticClass(), TEXT("PredictedComponents"));
	check(Property);
	return *Property->ContainerPtrToValuePtr<TArray<UStaticMeshComponent*>>(this);
}

void UPredictionTestBuilder::SeedPrediction(int32 RequestId, UTavrinPieceDefinition* Piece, const FTransform& Transform, float Time, bool bConfirmed)
{
	// The preview belongs to the owning actor and not to this component, and it is registered so
	// that it becomes part of the world.
	UStaticMeshComponent* Preview = NewObject<UStaticMeshComponent>(GetOwner());
	Preview->RegisterComponent();
	Preview->SetWorldTransform(Transform);
	FTavrinLocalPrediction& Entry = PredictedPieces.AddDefaulted_GetRef();
	Entry.RequestId = RequestId;
	Entry.Piece = Piece;
	Entry.Transform = Transform;
	Entry.Preview = Preview;
	// Time comes from the test, so a prediction can be given any age without waiting.
	Entry.Time = Time;
	Entry.bConfirmed = bConfirmed;
	// The preview must be in both places: the prediction entry and the builder's component array.
	const_cast<TArray<UStaticMeshComponent*>&>(ReadPreviewList()).Add(Preview);
}

void UPredictionTestBuilder::ServerPlace_Implementation(const FTavrinPlaceRequest& Request)
{
	// Recorded before the base handles it, so refused requests are listed too.
	PlacesRun.Add(Request);
	Super::ServerPlace_Implementation(Request);
}

void UPredictionTestBuilder::ClientResult_Implementation(int32 RequestId, ETavrinAction Action, ETavrinResult Result, UTavrinPieceDefinition* Piece)
{
	ClientAnswers.Add({ RequestId, Action, Result, Piece });
	Super::ClientResult_Implementation(RequestId, Action, Result, Piece);
}

void UPredictionTestBuilder::RecordResult(ETavrinAction Action, ETavrinResult Result, UTavrinPieceDefinition* Piece)
{
	// The delegate carries no request id, so 0 fills that field and these entries cannot be
	// matched by id.
	Results.Add({ 0, Action, Result, Piece });
}

void UPredictionTestBuilder::BeginPlay()
{
	Super::BeginPlay();
	// Bound after the base has begun play, so results broadcast during that call are not in
	// Results.
	OnActionResult.AddDynamic(this, &UPredictionTestBuilder::RecordResult);
}

APredictionTestPawn::APredictionTestPawn()
{
	RootComponent = CreateDefaultSubobject<USceneComponent>(TEXT("Root"));
	Builder = CreateDefaultSubobject<UPredictionTestBuilder>(TEXT("Builder"));
	Resources = CreateDefaultSubobject<UTavrinResourceComponent>(TEXT("Resources"));
	Resources->StartingResources = { { FName(TEXT("Wood")), 5000 }, { FName(TEXT("Stone")), 5000 } };
}

APredictionTestGameMode::APredictionTestGameMode()
{
	DefaultPawnClass = APredictionTestPawn::StaticClass();
}
