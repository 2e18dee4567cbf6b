TEXT = {
    'UI_Ad_Label': 'Advertisement',
    'UI_Ad_Slogan': 'New levels every week. Bring your squad!',
    'UI_Ad_Reward_In': 'Reward in {0:d} s',
    'UI_Ad_Ends_In': 'Ends in {0:d} s',
    'UI_Ad_Rewarded': 'Reward earned!',
    'UI_Ad_Close': 'Close',
    'UI_Ad_Loading': 'Loading…',
    'UI_Consent_Title': 'Your privacy',
    'UI_Consent_Des': 'Free rewards come from advertisements. Please answer both questions.',
    'UI_Consent_Policy': 'I agree to the privacy policy and its updates.',
    'UI_Consent_Notice': 'I agree to the advertising notice.',
    'UI_Consent_OK': 'Confirm',
}
