TEXT = {
    'UI_Ad_Label': 'Publicité',
    'UI_Ad_Slogan': 'De nouveaux niveaux chaque semaine. Amène ton équipe !',
    'UI_Ad_Reward_In': 'Récompense dans {0:d} s',
    'UI_Ad_Ends_In': 'Fin dans {0:d} s',
    'UI_Ad_Rewarded': 'Récompense obtenue !',
    'UI_Ad_Close': 'Fermer',
    'UI_Ad_Loading': 'Chargement…',
    'UI_Consent_Title': 'Ta vie privée',
    'UI_Consent_Des': 'Les récompenses gratuites viennent de publicités. Réponds aux deux questions.',
    'UI_Consent_Policy': "J'accepte la politique de confidentialité et ses mises à jour.",
    'UI_Consent_Notice': "J'accepte l'avis sur la publicité.",
    'UI_Consent_OK': 'Confirmer',
}
